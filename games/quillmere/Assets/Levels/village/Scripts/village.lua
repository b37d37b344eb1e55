-- The village level: two places, the meadow outside and the hall inside the house.
keyFound = false
-- Kept when the level is loaded again (coming back up from the cellar): the sunset happens once.
village = village or {}

-- Seconds from first going in until the sun has set.
village.sunsetDelay = 4

-- The village's tune: loaded once, looping on the music channel, faded in over two seconds.
function village.startMusic()
    village.music = sound.load('theme')
    sound.setLoop(village.music, true)
    sound.playMusicByID(village.music, 2)
    note('the music begins')
end

-- Seconds of the cross-fade between the meadow and the hall, and of the fades to and from the cellar.
village.crossFadeTime = 0.6
village.fadeTime = 0.6

-- Coming into the village: the music, the fade back from the dark when coming up from the cellar, and
-- the dusk if the sun has already set.
function village.arrive()
    village.startMusic()
    if village.cameUp then
        village.cameUp = nil
        level.fadeOut(village.fadeTime)
    end
    village.showDusk()
end

-- The hall becomes current at once (its objects take the clicks) while the two places cross-fade.
local function crossFade(from, to)
    location.setCurrent(location.getIDByName(to))
    level.alphaObjectTransition(object.getIDByPath(from), object.getIDByPath(to), village.crossFadeTime)
end

-- The house's door leads into the hall. The first time, the sun begins to set behind you.
function village.enterHouse()
    sound.playSound('click')
    crossFade('meadow', 'hall')
    if not village.sunsetBegun then
        village.sunsetBegun = true
        pending.sunset = true
        note('the sun begins to set')
        utility.scheduleCommand(village.sunsetDelay, 'village.sunset()')
    end
end

function village.leaveHouse()
    sound.playSound('click')
    crossFade('hall', 'meadow')
end

-- The trapdoor in the hall's floor: the screen goes black, then the cellar level is loaded.
function village.goDown()
    if pending.descent then
        return
    end
    pending.descent = true
    sound.playSound('click')
    level.fadeIn(village.fadeTime)
    utility.scheduleCommand(village.fadeTime, 'village.down()')
end

function village.down()
    village.cameUp = true
    level.load('cellar')
    finished('descent')
end

-- Dusk over the meadow, wherever the sun was taken; kept for when the meadow is loaded again.
function village.sunset()
    village.dusk = true
    village.showDusk()
    note('the sun sets')
    finished('sunset')
end

function village.showDusk()
    if village.dusk and location.getIDByName('meadow') ~= -1 then
        sprite.setColor(meadow.sky, 255, 140, 100)
        object.setVisible(meadow.sun, false)
    end
end
