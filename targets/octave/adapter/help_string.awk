# awk -f help_string.awk boxlerp.m > boxlerp_help.inc
# The help block of the help file (the '%' lines after its function line)
# as C string literals, one per line: the Octave function's doc string, so
# that `help boxlerp` shows what it shows for the file itself.
NR == 1 { next }
!/^%/ { exit }
{
  line = substr($0, 2)
  gsub(/\\/, "\\\\", line)
  gsub(/"/, "\\\"", line)
  printf "\"%s\\n\"\n", line
}
