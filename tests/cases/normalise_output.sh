# Sourced by the case-suite scripts: normalise < RAW > COMPARABLE.
# Drops comments, trailing blanks, blank lines and carriage returns, and
# writes every NaN as "nan" whatever its sign and payload: IEEE 754 leaves
# open which NaN an operation on two NaNs (or inf - inf) returns, and
# compilers may order the operands of a commutative operation either way.
normalise() {
  tr -d '\r' | sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' |
    awk 'length($0) == 17 && /^x[7f]ff[0-9a-f]+$/ && substr($0, 5) != "0000000000000" { print "nan"; next } { print }'
}
