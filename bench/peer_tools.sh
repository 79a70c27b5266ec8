# Sourced by the comparison scripts: installs the Debian package of a peer
# tool when its command is missing.
#   need_peer COMMAND PACKAGE   installs PACKAGE when COMMAND is missing; says
#                               so and returns non-zero when that fails (the
#                               caller then skips the tool's rows or stops)
need_peer() {
  command -v "$1" >/dev/null 2>&1 && return 0
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  echo "installing $2 ..." >&2
  $sudo apt-get install -y "$2" >/dev/null 2>&1 ||
    { $sudo apt-get update >/dev/null 2>&1 && $sudo apt-get install -y "$2" >/dev/null 2>&1; }
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "$2 could not be installed; $1 is left out" >&2
  return 1
}
