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
    level.fadeOut(cellar.fadeTime)
    note('you climb down into the dark cellar')
end

-- The pointer's place is in window pixels, y down; the light's is in the picture's units, y up.
function cellar.followMouse()
    lightMask.setMaskPosition(camera.screenToWorld(cursor.getPosition()))
end

function cellar.findChest()
    if cellar.chestSeen then
        return
    end
    cellar.chestSeen = true
    note('the lamp shows an old chest')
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
