# Sourced by the scripts that need a display (tools/test.sh, tools/play.sh); not run on its own.
#
# start_virtual_display: starts a virtual display of the show's size (640 x 480, 24 bits),
# exports DISPLAY naming it, and sets this shell's EXIT trap to end the server, wait until it
# is gone and remove its files, however the shell ends (status, error or signal); the shell's
# exit status stays its own.
# Returns 1, with the server's log, when the server has not come up within 10 s.
#   -displayfd: the server picks a free display number itself and writes it once it takes
#     connections, so that no two servers started at once race for one number.
#   -noreset: the server otherwise resets whenever its last client leaves and refuses the
#     connections that come in meanwhile. SDL opens the display, closes it and opens it again
#     at once: without it, the player's window is now and then refused.
start_virtual_display() {
  local dir pid
  dir=$(mktemp -d)
  # In a process group of its own (set -m), out of reach of the terminal's Ctrl-C, which the
  # player takes for a quit: the server is ended by the trap, after the player.
  set -m
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  pid=$!
  set +m
  # Under set -e a failing command in the trap would end it early and become the exit status.
  trap "kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf $(printf %q "$dir")" EXIT
  local _
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$dir/display" ]; then
    cat "$dir/xvfb.log"
    echo "Xvfb did not start"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$dir/display")"
}
