-- The traveller's bag: copies of what he picks up, laid out in a row; clicking one looks at it.
bag = bag or {}
-- The paths of the objects taken, so that the bag fills again when the village is loaded again.
bag.taken = bag.taken or {}

local function window()
    return gui.getIDByPath('menu/bag/items')
end

-- Puts a copy of a location object into the bag. The copy keeps the object's ID, so the bag's item
-- functions find it by that; it is shown even when the object is gone from the place, loses the
-- object's own clicks and gets the bag's hint instead.
local function put(id)
    layoutWindow.location.addItem(window(), id)
    layoutWindow.location.setVisible(window(), id, true)
    layoutWindow.location.setAlpha(window(), id, 255)
    layoutWindow.location.setOnClick(window(), id, '')
    layoutWindow.location.setHintTextID(window(), id, 'HINT_BAG_ITEM')
end

function bag.init()
    -- The bag only scrolls up and down.
    scrollableWindow.setShowScroll(window(), 0, false)
    for _, path in ipairs(bag.taken) do
        local id = object.getIDByPath(path)
        if id ~= -1 then
            put(id)
        end
    end
end

function bag.take(id)
    put(id)
    table.insert(bag.taken, object.getPath(id))
    note('the ' .. object.getName(id) .. ' goes into your bag')
end

function bag.use(name)
    note('you look at the ' .. name .. ' in your bag')
end
