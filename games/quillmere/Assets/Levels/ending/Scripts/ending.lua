-- The ending: the quill under the night sky, faded in from black, with the last words of the story. A
-- click or Escape leaves the game.
ending = {}

function ending.arrive()
    -- The menu stays loaded from the village; the ending shows alone.
    gui.setVisible(gui.getIDByPath('menu'), false)
    textControl.applyStyle(gui.getIDByPath('ending/title'), 'title')
    level.fadeOut(story.fadeTime)
    story.finish()
end
