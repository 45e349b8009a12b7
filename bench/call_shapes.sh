# Sourced by the scripts that time whole calls with boxlerp-run --time
# (time_modules.sh, octave_calls.sh): their default shapes, call_shapes.
# The benchmark's shapes, the row and column vectors in the size form (the
# scale form rounds by each platform's rule, and x0.3 of one row is no row
# on some), and 1080p enlarged twice; not x1.7 of 4000x6000x3, whose 2.2 GB
# do not fit a 32-bit process.
# shellcheck disable=SC2034
call_shapes=(480x640x3@0.5 480x640x3@2 4000x6000x3@0.5 4000x6000x3@0.37
  1000x1000x1@999x999 100000x8x3@0.5 8x100000x3@2 1080x1920x3@720x1280 1080x1920x3@2 2160x3840x3@0.5
  512x512x200@0.5 2048x2048x1@2 1x1000000x1@1x300000 1000000x1x1@300000x1 1000000x1x1@2000000x1 64x64x1000@2)
