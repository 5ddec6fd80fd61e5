#!/bin/sh
# Splits the Xvfb screen into two displays side by side (RandR monitors), then runs the command.
# Xvfb must run with -noreset, or it forgets the monitors when xrandr disconnects.
set -e
xrandr --setmonitor first 1280/338x800/211+0+0 screen
xrandr --setmonitor second 800/211x600/158+1280+0 none
exec "$@"
