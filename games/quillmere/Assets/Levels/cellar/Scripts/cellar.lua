-- The cellar under the hall: a level of its own, reached through a fade to black. It is dark but for
-- the lamp the traveller carries, which follows the mouse.
cellar = {}

-- Seconds of each fade on the way down and back up.
cellar.fadeTime = 0.6

-- The darkness: the lamp's light is the shape of the unseen "glow" sprite, and a copy of the lantern
-- (which itself stands outside the room) is carried above it.
function cellar.arrive()
    lightMask.setClearColor(4, 4, 10, 250)
    lightMask.setMaskPropertiesLocation(object.getIDByPath('cellar/room/glow'))
    lightMask.setObjectLocation(object.getIDByPath('cellar/room/lantern'))
    cellar.followMouse()
    lightMask.setEnabled(true)
    -- Coming down again: the chest stays as it was left.
    if story.found then
        sprite.setTexture(object.getIDByPath('cellar/room/chest'), 'chest_open')
    end
    level.fadeOut(cellar.fadeTime)
    note('you climb down into the dark cellar')
end

-- The pointer's place is in window pixels, y down; the light's is in the picture's units, y up.
function cellar.followMouse()
    lightMask.setMaskPosition(camera.screenToWorld(cursor.getPosition()))
end

-- The chest holds the scribe's quill: the key from the meadow opens it (and stays in its lock).
function cellar.findChest()
    if not cellar.chestSeen then
        cellar.chestSeen = true
        note('the lamp shows an old chest')
    end
    if story.found or cellar.opening then
        return
    end
    if not bag.holds('key') then
        note('the chest is locked')
        return
    end
    cellar.opening = true
    bag.drop('key')
    local chest = object.getIDByPath('cellar/room/chest')
    local quill = object.getIDByPath('cellar/room/quill')
    sound.playSound('chime')
    animation.play(object.getAnimationByName(chest, 'open'))
    object.setVisible(quill, true)
    animation.play(object.getAnimationByName(quill, 'rise'))
    particleSystem.start(object.getIDByPath('cellar/room/sparkles'))
    note('the key turns and the chest opens')
end

-- Risen out of the chest: the quill is taken along.
function cellar.takeQuill()
    local quill = object.getIDByPath('cellar/room/quill')
    object.setVisible(quill, false)
    note('you find the lost quill')
    story.quillFound(quill)
end

-- Up the ladder: the screen goes black, then the hall comes back and the darkness is lifted.
function cellar.climbUp()
    if cellar.leaving then
        return
    end
    cellar.leaving = true
    pending.climb = true
    level.fadeIn(cellar.fadeTime)
    utility.scheduleCommand(cellar.fadeTime, 'cellar.backInTheHall()')
end

function cellar.backInTheHall()
    lightMask.setEnabled(false)
    lightMask.resetObject()
    level.load('village', 'hall')
    finished('climb')
end
