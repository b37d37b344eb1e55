-- Shared by every level: a journal of what the player did, printed as it grows and kept in the player's
-- profile, so it survives quitting; saving and going back to a saved moment; and leaving the game.
journal = {}

-- The journal's newest entries that the profile keeps between runs.
local keptEntries = 40

function note(text)
    journal[#journal + 1] = text
    print('journal: ' .. text)
    if profile.getCurrent() then
        local first = math.max(1, #journal - keptEntries + 1)
        profile.setValue('journal', table.concat(journal, '\n', first))
    end
end

-- The traveller: one profile, made on the first start and current from then on. What the journal held
-- when the game was last left is read back and shown.
function startTraveller()
    if profile.getCount() == 0 then
        profile.create('Traveller')
    end
    if not profile.getCurrent() then
        profile.setCurrent(profile.getDisplayName(0))
    end
    local earlier = profile.getValue('journal') or ''
    if earlier ~= '' then
        print('journal, from before:')
        for entry in string.gmatch(earlier, '[^\n]+') do
            journal[#journal + 1] = entry
            print('  ' .. entry)
        end
    end
end

-- Shift+M marks the moment (a saved state named "moment"); Shift+H goes back to it.
function remember()
    note('you mark this moment')
    game.saveState('moment')
end

function goBack()
    if game.isSaveExists('moment') then
        game.loadState('moment')
    else
        note('there is no moment to go back to')
    end
end

-- What is still under way, by name; leaving waits for it.
pending = {}

-- Closing the window (the application's on_exit), Escape in the meadow and Quit all come here: the game
-- ends at once when nothing is under way, otherwise as soon as the last thing has finished.
function leave()
    if next(pending) then
        if not leaving then
            leaving = true
            note('you wait for the evening')
        end
        return
    end
    note('farewell')
    system.exit()
end

function finished(what)
    pending[what] = nil
    if leaving and not next(pending) then
        leave()
    end
end
