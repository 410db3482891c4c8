#!/bin/sh
# Runs a suite on a virtual X server of its own (a free display number is
# picked) with a session bus of its own; the suite starts the window manager.
#
#   run-under-x.sh SUITE [ARGS...]
#
# A missing tool fails the run under CI (the variable CI set and not empty)
# and skips it elsewhere (exit status 77).
missing=""
for tool in xvfb-run Xvfb xauth dbus-run-session openbox xdotool import xprop xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  if [ -n "${CI:-}" ]; then
    echo "run-under-x: missing under CI:$missing (tools/install-deps.sh installs them)" >&2
    exit 1
  fi
  echo "run-under-x: skipped, missing:$missing (tools/install-deps.sh installs them)" >&2
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- "$@"
