#!/bin/bash
# The object modules as another program's author uses them. Installs the
# build into a temporary prefix P, then, seeing nothing but P:
# 1. builds the examples with a plain compiler command (-I P/include, the
#    installed objects the routines need, the caller's lentrimnull and
#    trimnull, -lnetcdf), runs them on generated files and compares what
#    they print with the program's own output;
# 2. compiles every installed header alone, links every module with exactly
#    the modules it needs, and links all of them into a shared library.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR SONDEPROC RAWGEN CXX [FLAG...]
# The FLAGs go to every compile and link: a sanitized build passes its
# sanitizer flags, without which its objects do not link.
set -euo pipefail
cmake=$1 build=$2 src=$3 sondeproc=$4 rawgen=$5 cxx=$6
shift 6

work=$(mktemp -d "${TMPDIR:-/tmp}/sondeproc-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
P=$work/prefix
"$cmake" --install "$build" --prefix "$P" >/dev/null

compile=("$cxx" -std=c++20 -Wall -Wextra -pedantic -Werror -I "$P/include" "$@")
objects() { for m in "$@"; do echo "$P/lib/sondeproc/$m/$m.o"; done; }
text_utils=$src/examples/text_utils.cpp
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Shows the difference and counts a failure when two files differ.
compare() {
  diff "$1" "$2" >/dev/null || { fail "$3"; diff "$1" "$2" | head -10 >&2; }
}

# ---- readraw against the program's "-v" dump (gate and receiver counts)
# and its "-r" lines of gate 1 (pulse number, frequency, I and Q).
"${compile[@]}" -o readraw "$src/examples/readraw.cpp" "$text_utils" \
  $(objects getconftab clearconftab padconftext getpulsetab clearpulsetab padpulsetext mergetabs getpulserec)

# Pulses of 3 receivers x 50 gates take 144 + 600 bytes: the first file ends
# 300 bytes into its 15th pulse.
"$rawgen" --receivers 3 --gates 50 --word-format 2 --pulses 2 --ramp-steps 3 --ramp-repeats 1 \
  --blocks 2 --extra 3 --noise 10 --echo gate=1,amp=700 --cut $((90076 + 14 * 744 + 300)) cut.raw >/dev/null
"$rawgen" --receivers 8 --gates 30 --pulses 4 --ramp-steps 2 --ramp-repeats 2 --blocks 1 \
  --noise 2000 --echo gate=1,amp=9000,phase=0:1:2:3:4:5:6:7 wide.raw >/dev/null
for raw in cut.raw wide.raw; do
  "$sondeproc" -v -r -G 1 -n2 100000 "$raw" | awk '
    /^# sct.timing.gate_count/ { gates = $NF }
    /^# sct.receiver.rx_chan/ { rx = $NF }
    /^#/ || NF == 0 { next }
    !($1 in line) { order[++n] = $1; line[$1] = sprintf("%6d %12.3f %6d %2d", $1, $8 * 1000, gates, rx) }
    { line[$1] = line[$1] sprintf(" %12.3f %12.3f", $9, $10) }
    END { for (i = 1; i <= n; i++) print line[order[i]] }' > "$raw.want"
  ./readraw "$raw" > "$raw.got" 2> "$raw.err" || fail "readraw $raw: status $?"
  compare "$raw.want" "$raw.got" "readraw $raw differs from sondeproc -v -r"
done
[ "$(wc -l < cut.raw.got)" -eq 14 ] || fail "readraw cut.raw: not 14 pulses"
grep -q "^pulse 15: the file ends inside its samples$" cut.raw.err || fail "readraw cut.raw: no message on pulse 15"

# ---- loadnc against the generated sounding and the program's "-i" table.
"${compile[@]}" -o loadnc "$src/examples/loadnc.cpp" $(objects load_sweepfile clearconftab) -lnetcdf
# An echo at gate 40 in the fifth column (base frequency index 4), 2400 kHz.
"$rawgen" --station BD840 --start 1704110400 --receivers 4 --gates 100 --pulses 2 --ramp-steps 3 \
  --ramp-repeats 1 --blocks 2 --noise 10 --echo gate=40,amp=900,steps=4 sweep.raw >/dev/null
"$sondeproc" -N sweep.nc -i sweep.raw > table.txt
./loadnc sweep.nc > loaded.txt 2> loaded.err || fail "loadnc: status $?"
[ ! -s loaded.err ] || fail "loadnc: error lines: $(head -3 loaded.err)"
awk '
  /^#/ || NF == 0 { next }
  { if ($1 > columns) columns = $1 }
  best == "" || $7 + 0 > best + 0 {
    best = $7
    echo = sprintf("strongest %s dB column %d (%.3f kHz) gate %d (%s km)", $7, $1, $5 * 1000, $2, $6)
  }
  END {
    print "start 2024-01-01 12:00:00 epoch 1704110400"
    print "axes NumRange 100 NumFrequency " columns
    print echo
  }' table.txt > loaded.want
tail -n +2 loaded.txt > loaded.got
compare loaded.want loaded.got "loadnc differs from the sounding and sondeproc -i"
grep -q "^station BD840 " loaded.txt || fail "loadnc: station line $(head -1 loaded.txt)"
grep -q "column 5 (2400.000 kHz) gate 40 " loaded.txt || fail "loadnc: the strongest echo is not the generated one"

# ---- every installed header alone
headers=$(cd "$P/include" && find . -name '*.hpp' | sed 's|^\./||' | sort)
[ -n "$headers" ] || fail "no headers installed"
for h in $headers; do
  echo "#include <$h>" > alone.cpp
  "${compile[@]}" -fsyntax-only alone.cpp || fail "header $h does not compile alone"
done

# ---- every module linked with exactly its needs:
# module | its header | the modules and libraries it needs
modules=(
  "clearconftab|records|"
  "getconftab|records|clearconftab"
  "padconftext|records|+text"
  "clearpulsetab|records|"
  "getpulsetab|records|clearpulsetab"
  "padpulsetext|records|+text"
  "listpulsetab|records|"
  "mergetabs|records|"
  "getpulserec|records|"
  "clearpulserec|records|"
  "modalfloor|processing|"
  "stationdelay|processing|"
  "load_sweepfile|ncreader|clearconftab -lnetcdf"
)
installed=$(ls "$P/lib/sondeproc" | sort)
listed=$(for m in "${modules[@]}"; do echo "${m%%|*}"; done | sort)
[ "$installed" = "$listed" ] || fail "installed modules: $(echo $installed)"
for entry in "${modules[@]}"; do
  IFS='|' read -r module folder needs <<< "$entry"
  [ "$(ls "$P/lib/sondeproc/$module")" = "$module.o" ] || fail "$module: not one object $module.o"
  link=("$P/lib/sondeproc/$module/$module.o")
  for need in $needs; do
    case $need in
      +text) link+=("$text_utils") ;;
      -l*) link+=("$need") ;;
      *) link+=("$(objects "$need")") ;;
    esac
  done
  cat > main.cpp <<CPP
#include <sondeproc/$folder/$module.hpp>
int main() {
    auto* volatile routine = &sonde::$module;
    return routine == nullptr;
}
CPP
  "${compile[@]}" -o "main_$module" main.cpp "${link[@]}" || fail "$module does not link with: $needs"
done

# ---- position-independent: all of them in one shared library
"$cxx" -shared "$@" -o libsondemodules.so $(objects $listed) -lnetcdf || fail "the modules do not make a shared library"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "installed modules: examples, $(echo "$headers" | wc -l) headers and ${#modules[@]} modules checked"
