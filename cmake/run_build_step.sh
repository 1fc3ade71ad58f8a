# Runs a custom build step (Qt's generators and file copies).
#   sh run_build_step.sh <python> <checkout> <build folder> <command...>
# Qt's generators iterate hashes: QT_HASH_SEED=0 fixes the order of string
# keys, so their output is the same from run to run. The QML compiler goes
# through run_build_step.py, which also fixes what the seed does not and
# caches its output; every other step (some 500, most of them file copies)
# starts directly, without an interpreter in front; the interpreter starts
# without its site packages (-S), which took longer than a cached step.
python="$1"
checkout="$2"
build="$3"
shift 3
export QT_HASH_SEED=0
case "${1##*/}" in
  qmlcachegen) exec "$python" -S "$checkout/cmake/run_build_step.py" "$checkout" "$build" "$@" ;;
esac
exec "$@"
