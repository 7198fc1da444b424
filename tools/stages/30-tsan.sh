# Stage: the audio thread and the window under ThreadSanitizer.
# Sourced by tools/test.sh (QUORVEL_ROOT, QUORVEL_JOBS, run_ctest and, from
# tools/lib/launcher.sh, quorvel_launcher are set there).
tsan_build="${QUORVEL_TSAN_BUILD:-$QUORVEL_ROOT/build-tsan}"

cmake -S "$QUORVEL_ROOT" -B "$tsan_build" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS="-fsanitize=thread" \
      -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
      -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
      -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=thread" \
      -DQUORVEL_BUILD_BENCHMARKS=OFF \
      "${quorvel_launcher[@]}" \
  && cmake --build "$tsan_build" -j "$QUORVEL_JOBS" --target editor_race_check \
  && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest "$tsan_build" -L tsan
