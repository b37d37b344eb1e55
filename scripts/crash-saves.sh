#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it saves, again and again, and checks after every
# kill that the save on disk still loads: the one before or the one being written, never neither, and
# never an older one than the last that loaded.
# Usage: scripts/crash-saves.sh [KILLS] [build-folder]   (default 1000 kills, folder "build")
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-1000}"
build="${2:-build}"
game_exe="$PWD/$build/main/quillmere"
[ -x "$game_exe" ] || { echo "crash-saves: build the engine first ($game_exe missing)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/game"
mkdir -p "$root/Assets/Application/Scripts" "$root/Assets/Levels/yard" "$root/Assets/Locations/yard" \
         "$root/Assets/Animations"
echo "<ROOT><CONFIG start_level='yard'/></ROOT>" > "$root/config.xml"
echo "<LIBRARY><ANIMATIONS/></LIBRARY>" > "$root/Assets/Animations/Animations.xml"
cat > "$root/Assets/Application/Application.xml" <<'XML'
<APPLICATION on_load="start()" on_update="tick()" on_load_state="resumed()">
  <SCRIPTS><SCRIPT name="saver.lua"/></SCRIPTS>
</APPLICATION>
XML
# Each start loads the save and reports the generation it holds, then saves a new generation every frame.
# The payload makes each save large enough that many kills land in the middle of writing it. `waiting`
# is saved as false, so a load sets it back.
cat > "$root/Assets/Application/Scripts/saver.lua" <<'LUA'
generation = 0
waiting = false
payload = {}
for i = 1, 4000 do payload[i] = string.rep(string.char(65 + i % 26), 40) .. i end
function start()
    if not profile.exists('crash') then profile.create('crash') end
    profile.setCurrent('crash')
    if game.isSaveExists('slot') then
        waiting = true
        game.loadState('slot')
    else
        print('fresh') io.stdout:flush()
    end
end
function resumed()
    print('resumed ' .. generation .. ' ' .. #payload) io.stdout:flush()
end
function tick()
    -- The load runs at the end of the first frame; saving before it would replace the request.
    if waiting then return end
    generation = generation + 1
    payload[generation % 4000 + 1] = 'g' .. generation
    game.saveState('slot')
end
LUA
cat > "$root/Assets/Levels/yard/level.xml" <<'XML'
<LEVEL name="yard" start_location="yard"><LOCATIONS><LOCATION name="yard"/></LOCATIONS></LEVEL>
XML
cat > "$root/Assets/Locations/yard/location.xml" <<'XML'
<PACK><LOCATION name="yard" size="1024;768" pivot="-512;-384"><LAYER name="ground"/></LOCATION></PACK>
XML

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work"
last=0
resumed=0
for ((i = 1; i <= kills; i++)); do
    out="$work/out.txt"
    "$game_exe" --headless --root "$root" >"$out" 2>"$work/err.txt" &
    pid=$!
    # Between 0.3 and 2.8 seconds: during start-up, the first load (which fades the sound out for a
    # second) or somewhere among the saves after it.
    sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.3 + 2.5 * r / 32767 }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if grep -q "Panic\|Error loading state" "$work/err.txt"; then
        echo "crash-saves: kill $i: the save did not load:" >&2
        cat "$work/err.txt" >&2
        exit 1
    fi
    line="$(grep -m1 -E '^(resumed|fresh)' "$out" || true)"
    case "$line" in
        resumed\ *)
            generation="$(echo "$line" | cut -d' ' -f2)"
            if [ "$(echo "$line" | cut -d' ' -f3)" != 4000 ] || [ "$generation" -lt "$last" ]; then
                echo "crash-saves: kill $i: loaded '$line' after generation $last" >&2
                exit 1
            fi
            last="$generation"
            resumed=$((resumed + 1))
            ;;
        fresh)
            if [ "$last" -ne 0 ]; then
                echo "crash-saves: kill $i: the save vanished after generation $last" >&2
                exit 1
            fi
            ;;
        *)
            # Killed before the first frame reported anything: the next start checks the same save.
            ;;
    esac
done
leftovers="$(find "$work/data" -name '*.tmp-*' | wc -l)"
echo "crash-saves: $kills kills, $resumed starts loaded the save, last generation $last, $leftovers temporary files left"
