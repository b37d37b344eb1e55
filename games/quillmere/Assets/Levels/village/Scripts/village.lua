-- The village level: two places, the meadow outside and the hall inside the house.
keyFound = false
village = {}

-- Seconds from first going in until the sun has set.
village.sunsetDelay = 4

-- The village's tune: loaded once, looping on the music channel, faded in over two seconds.
function village.startMusic()
    village.music = sound.load('theme')
    sound.setLoop(village.music, true)
    sound.playMusicByID(village.music, 2)
    note('the music begins')
end

-- The house's door leads into the hall. The first time, the sun begins to set behind you.
function village.enterHouse()
    sound.playSound('click')
    location.setCurrent(location.getIDByName('hall'))
    if not village.sunsetBegun then
        village.sunsetBegun = true
        pending.sunset = true
        note('the sun begins to set')
        utility.scheduleCommand(village.sunsetDelay, 'village.sunset()')
    end
end

function village.leaveHouse()
    sound.playSound('click')
    location.setCurrent(location.getIDByName('meadow'))
end

-- Dusk over the meadow, wherever the sun was taken.
function village.sunset()
    sprite.setColor(meadow.sky, 255, 140, 100)
    object.setVisible(meadow.sun, false)
    note('the sun sets')
    finished('sunset')
end
