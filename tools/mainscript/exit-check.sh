#!/bin/sh
# Ends the started program through File > Exit and through a close request,
# ROUNDS times each, under a real X server: every run must end with exit
# status 0. Each run starts from settings of an earlier run of its own, so
# no first-start question stands in the way.
#
#   exit-check.sh MAINSCRIPT [ROUNDS]
set -eu
MAINSCRIPT=$1
ROUNDS=${2:-20}
command -v xvfb-run >/dev/null || { echo "exit-check: xvfb-run is missing (tools/install-deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seed() {
  mkdir -p "$1/config" "$1/data" "$1/runtime"
  chmod 700 "$1/runtime"
  cat >"$1/registry.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Brindle\Tabrix5\Options\General]
"WelcomeMsgShown"=dword:00000001

[HKEY_CURRENT_USER\Software\Brindle\Tabrix5\SyntaxFiles]
"0"="HTMLSpec4.stx"
EOF
}

failed=0
for how in "Click mnuFileExit" "Close"; do
  round=1
  while [ "$round" -le "$ROUNDS" ]; do
    home="$work/run"
    rm -rf "$home"
    seed "$home"
    status=0
    printf '%s\n' "$how" | env QT_QPA_PLATFORM=xcb TABRIX_REGISTRY="$home/registry.reg" TABRIX_HOME="$home/data/tabrix" \
      XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
      xvfb-run -a -s "-screen 0 1280x1024x24" "$MAINSCRIPT" >"$home/out" 2>"$home/err" || status=$?
    if [ "$status" -ne 0 ]; then
      echo "exit-check: '$how' round $round ended with status $status" >&2
      sed 's/^/  /' "$home/err" >&2
      failed=1
      break
    fi
    round=$((round + 1))
  done
done
[ "$failed" -eq 0 ] && echo "exit-check: File > Exit and Close each ended $ROUNDS times with status 0"
exit "$failed"
