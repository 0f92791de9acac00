#!/usr/bin/env bash
# `vexa.exe --sim --lang en` in Wine's console on a real terminal (tmux, 80 x 25): the splash, the
# question, the bar and the status line, the terminal and the English help file in English, with
# no German word of the screens' texts on them; the end through " Exit".
#
# usage: bash english.sh <wine64> <vexa.exe> <source dir>   (WINEPREFIX set by the caller)
source "$(dirname "$0")/lib/wine.bash" "$@"
wine_console wineenglish
cp "$SRC/data/VEXAHELP.TXT" "$WORK/"

no_german() {
  local left
  left=$(screen | perl "$SRC/tests/terminal/lib/german_left.pl" "$SRC") || fail "the word list could not be read"
  [[ -z "$left" ]] || fail "German words on the English screen: $(echo $left)"
}

vt_start --sim --lang en

step "splash and question"
wait_for "BRAXOLT" 60
wait_for " Drive Systems" 5
no_german
key Space
wait_for "(3) or no drive connected" 10
no_german

step "bar and status line"
key 3
bar="   File     Parameter   Manual    Terminal   Options      Help        Exit"
wait_at 1 1 "$bar" 20
wait_for "no drive" 5
no_german

step "terminal"
key T
wait_for "Quit with ESC" 10
no_german
key Escape
wait_gone "Quit with ESC" 10

step "help"
key Right Right
wait_attr 60 1 3A
key Enter
wait_for "VEXA Help - Overview" 10
no_german
key Escape
wait_gone "VEXA Help - Overview" 10

step "Exit"
key Right
wait_attr 71 1 3A
key Enter
wait_exit 0 30
