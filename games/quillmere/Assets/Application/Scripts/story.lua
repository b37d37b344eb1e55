-- The story of the lost quill, across every level: Wenna the scribe, in the meadow, has lost her quill;
-- the key in the grass opens the chest in the dark cellar that holds it; bringing it back to her ends the
-- game. Kept in globals, so it outlives level loads and goes into saved states.
story = {asked = false, found = false, done = false}

-- Seconds of the fade from the meadow to the ending, and of the ending's fade from black.
story.fadeTime = 1

-- What the scribe says at each turn of the story, by locale table ID.
story.lines = {
    ask = {'SCRIBE_ASK_1', 'SCRIBE_ASK_2', 'SCRIBE_ASK_3'},
    wait = {'SCRIBE_WAIT'},
    thanks = {'SCRIBE_THANKS_1', 'SCRIBE_THANKS_2'},
}

-- A click on the scribe: she goes on with what she is saying, or speaks as the story stands.
function story.talkToScribe()
    if dialogue.isOpen() then
        dialogue.next()
    elseif story.done then
        return
    elseif bag.holds('quill') then
        dialogue.open('SCRIBE_NAME', story.lines.thanks, story.giveQuill)
    elseif story.asked then
        dialogue.open('SCRIBE_NAME', story.lines.wait)
    else
        dialogue.open('SCRIBE_NAME', story.lines.ask, story.askedForQuill)
    end
end

function story.askedForQuill()
    story.asked = true
    note('the scribe asks you to find her quill')
end

-- Risen out of the chest in the cellar: the quill goes into the bag.
function story.quillFound(quill)
    story.found = true
    bag.take(quill)
end

-- The quill goes back into the scribe's hand, the screen fades to black and the ending follows.
function story.giveQuill()
    story.done = true
    bag.drop('quill')
    object.setVisible(object.getIDByPath('meadow/ground/quill'), true)
    note('you give the quill back to the scribe')
    pending.ending = true
    level.fadeIn(story.fadeTime)
    utility.scheduleCommand(story.fadeTime, 'story.toTheEnd()')
end

function story.toTheEnd()
    level.load('ending')
    finished('ending')
end

-- The ending is on screen: the profile keeps that the story was finished.
function story.finish()
    profile.setValue('finished', 'yes')
    note('the quill is home')
    print('Quillmere: the end')
end

-- Told at the start when the traveller has brought the quill home before.
function story.greetReturning()
    if profile.getCurrent() and profile.getValue('finished') == 'yes' then
        print('Quillmere: the quill was brought home before')
    end
end
