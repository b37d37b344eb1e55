-- Shared by every level: a journal of what the player did, printed as it grows.
journal = {}

function note(text)
    journal[#journal + 1] = text
    print('journal: ' .. text)
end
