-- The meadow: the sun, a tree, the house and a key lying in the grass.
meadowVisits = 0
meadow = {
    sky = object.getIDByPath('meadow/back/sky'),
    -- Kept by ID: the sun may be hidden in the tree, which changes its path.
    sun = object.getIDByPath('meadow/back/sun'),
}

-- Laid out again when the village is loaded again: what was taken from it is not there any more.
if keyTaken then
    object.setVisible(object.getIDByPath('meadow/ground/key'), false)
end
if story.done then
    object.setVisible(object.getIDByPath('meadow/ground/quill'), true)
end

-- Walking: the traveller goes where the path was clicked, along the way (a curve that bows towards the
-- viewer), at the pace chosen in the settings, facing the way he goes.
local function pace()
    return settings and settings.pace or 240
end
function meadow.walk()
    local traveller = object.getIDByPath('meadow/ground/traveller')
    local way = object.getIDByPath('meadow/ground/way')
    local fromX, fromY = object.getPosition(traveller)
    local toX, toY = object.screenToLocal(way, cursor.getPosition())
    spline.setVertex(way, 0, fromX, fromY)
    spline.setVertex(way, 1, toX, toY)
    local length = math.sqrt((toX - fromX) ^ 2 + (toY - fromY) ^ 2)
    if length < 1 then
        return
    end
    local duration = length / pace()
    object.setScale(traveller, toX < fromX and -1 or 1, 1)
    spline.setAlpha(way, 90)
    object.moveOnPath(traveller, way, duration)
    meadow.walks = (meadow.walks or 0) + 1
    local walk = meadow.walks
    utility.scheduleCommand(duration + 0.1, 'meadow.arrived(' .. walk .. ')')
    note(string.format('you walk to %d, %d', math.floor(toX + 0.5), math.floor(toY + 0.5)))
end

function meadow.arrived(walk)
    -- A later walk took over: this one never ends here.
    if walk ~= meadow.walks then
        return
    end
    local traveller = object.getIDByPath('meadow/ground/traveller')
    local x, y = object.getPosition(traveller)
    spline.setAlpha(object.getIDByPath('meadow/ground/way'), 0)
    note(string.format('you arrive at %d, %d', math.floor(x + 0.5), math.floor(y + 0.5)))
end
