-- The settings window: the music and sound volumes (scroll bars from 0 to 100) and the traveller's
-- walking pace (a list of three).
settings = settings or {}

-- Pixels per second for each pace, in the list's order.
settings.paces = {{'Stroll', 120}, {'Walk', 240}, {'Hurry', 420}}
settings.pace = settings.pace or 240

local function control(path)
    return gui.getIDByPath('menu/options/' .. path)
end

function settings.init()
    local list = control('pace')
    listBox.clearItems(list)
    for _, pace in ipairs(settings.paces) do
        listBox.addItem(list, pace[1])
        if pace[2] == settings.pace then
            listBox.selectItem(list, listBox.getItemCount(list) - 1)
        end
    end
end

-- The bar's value is the left edge of its page of ten: 0 to 100 in all.
function settings.volumeChanged(id, which)
    local volume = scrollBar.getValue(id) / 100
    if which == 'music' then
        sound.setMusicVolume(volume)
    else
        sound.setSoundVolume(volume)
    end
    note(string.format('%s at %d%%', which, math.floor(volume * 100 + 0.5)))
end

function settings.paceChanged()
    local list = control('pace')
    -- Also called while the list is being filled, when it may hold fewer than all three.
    for index = 1, listBox.getItemCount(list) do
        local pace = settings.paces[index]
        if listBox.isItemSelected(list, index - 1) then
            if settings.pace ~= pace[2] then
                settings.pace = pace[2]
                note('you will ' .. string.lower(pace[1]))
            end
            return
        end
    end
end
