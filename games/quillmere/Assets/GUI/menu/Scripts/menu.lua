-- The menu over the village: the title, the traveller's name, the music switch, starting and leaving, and
-- the choice between the drawn pointers and the system's.
menu = {}

local function control(path)
    return gui.getIDByPath('menu/' .. path)
end

function menu.init()
    textControl.applyStyle(control('title'), 'title')
    checkBox.setChecked(control('pointer'), cursor.isUseSystemCursor())
    settings.init()
    bag.init()
    dialogue.init()
    note('the menu is ready')
end

-- Start (or Enter): the name typed becomes the greeting.
function menu.start()
    local name = textControl.getText(control('panel/name'))
    if name == '' then
        name = 'traveller'
    end
    local greeting = control('panel/greeting')
    textControl.setText(greeting, 'Welcome, ' .. name)
    textControl.applyStyle(greeting, 'welcome')
    gui.resetFocus()
    note('welcome, ' .. name)
end

function menu.toggleMusic(id)
    local on = not checkBox.getChecked(id)
    checkBox.setChecked(id, on)
    sound.setMusicVolume(on and 1 or 0)
    note(on and 'the music plays' or 'the music stops')
end

-- Kept in the traveller's settings, so the next start uses the same pointer.
function menu.toggleSystemPointer(id)
    local on = not checkBox.getChecked(id)
    checkBox.setChecked(id, on)
    cursor.setUseSystemCursor(on)
    system.saveSettings()
    note(on and 'the system pointer is used' or 'the drawn pointer is used')
end

-- The settings window opens and closes from the button at the top.
function menu.toggleSettings()
    local options = control('options')
    local open = not gui.getVisible(options)
    gui.setVisible(options, open)
    note(open and 'the settings open' or 'the settings close')
end

function menu.quit()
    leave()
end
