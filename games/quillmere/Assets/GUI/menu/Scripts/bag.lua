-- The traveller's bag: copies of what he picks up, laid out in a column; clicking one looks at it. The
-- menu, and the bag in it, stays on screen from level to level, so what is in it goes along.
bag = bag or {}
-- The paths of the objects taken, and for each the ID of its copy in the bag.
bag.taken = bag.taken or {}
bag.copies = bag.copies or {}

-- The cells the bag lays its copies out in.
local cellWidth, cellHeight = 60, 40

local function window()
    return gui.getIDByPath('menu/bag/items')
end

local function nameOf(path)
    return string.match(path, '[^/]+$')
end

-- Puts a copy of a location object into the bag. The copy keeps the object's ID, so the bag's item
-- functions find it by that; it is shown even when the object is gone from the place, loses the
-- object's own clicks, gets the bag's hint instead and is made small enough for its cell.
local function put(id, path)
    layoutWindow.location.addItem(window(), id)
    layoutWindow.location.setVisible(window(), id, true)
    layoutWindow.location.setAlpha(window(), id, 255)
    layoutWindow.location.setOnClick(window(), id, '')
    layoutWindow.location.setHintTextID(window(), id, 'HINT_BAG_ITEM')
    local width, height = object.getSize(id)
    local scale = math.min(1, cellWidth / width, cellHeight / height)
    layoutWindow.location.setSize(window(), id, width * scale, height * scale)
    bag.copies[path] = id
end

-- A freshly loaded menu (the first start, or a moment gone back to that had none) gets copies of what
-- was taken, as far as the objects are there to copy.
function bag.init()
    -- The bag only scrolls up and down.
    scrollableWindow.setShowScroll(window(), 0, false)
    for _, path in ipairs(bag.taken) do
        local copy = bag.copies[path]
        if not (copy and layoutWindow.location.isIDValid(window(), copy)) then
            local id = object.getIDByPath(path)
            if id ~= -1 then
                put(id, path)
            end
        end
    end
end

function bag.take(id)
    local path = object.getPath(id)
    put(id, path)
    table.insert(bag.taken, path)
    note('the ' .. object.getName(id) .. ' goes into your bag')
end

-- Whether something of that name (the last part of its path) is in the bag.
function bag.holds(name)
    for _, path in ipairs(bag.taken) do
        if nameOf(path) == name then
            return true
        end
    end
    return false
end

-- Out of the bag, for good.
function bag.drop(name)
    for index, path in ipairs(bag.taken) do
        if nameOf(path) == name then
            table.remove(bag.taken, index)
            local copy = bag.copies[path]
            bag.copies[path] = nil
            if copy and layoutWindow.location.isIDValid(window(), copy) then
                layoutWindow.location.deleteItem(window(), copy)
            end
            return
        end
    end
end

function bag.use(name)
    note('you look at the ' .. name .. ' in your bag')
end
