-- Shared by every level: a journal of what the player did, printed as it grows, and leaving the game.
journal = {}

function note(text)
    journal[#journal + 1] = text
    print('journal: ' .. text)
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
