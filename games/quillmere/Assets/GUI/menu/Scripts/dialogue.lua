-- The dialogue box: what someone says, one line of the locale table at a time under the speaker's name.
-- A click on the box (or on the speaker again) goes on to the next line; after the last the box closes and
-- what was to follow runs. Every line goes into the journal too.
dialogue = dialogue or {}

local function control(path)
    return gui.getIDByPath(path and 'menu/dialogue/' .. path or 'menu/dialogue')
end

-- A village loaded again (or a moment gone back to) starts with the box closed.
function dialogue.init()
    dialogue.lines, dialogue.after = nil, nil
    gui.setVisible(control(), false)
end

function dialogue.isOpen()
    return dialogue.lines ~= nil
end

-- speaker and lines are locale table IDs; after, when given, is called once the last line was read.
function dialogue.open(speaker, lines, after)
    dialogue.speaker, dialogue.lines, dialogue.after, dialogue.at = speaker, lines, after, 0
    textControl.setTextID(control('speaker'), speaker)
    gui.setVisible(control(), true)
    dialogue.next()
end

function dialogue.next()
    if not dialogue.lines then
        return
    end
    dialogue.at = dialogue.at + 1
    local line = dialogue.lines[dialogue.at]
    if line then
        textControl.setTextID(control('line'), line)
        note(utility.getStringByID(dialogue.speaker) .. ': ' .. utility.getStringByID(line))
        return
    end
    local after = dialogue.after
    dialogue.init()
    if after then
        after()
    end
end
