// The target that builds the precompiled header the tests share (tests/CMakeLists.txt); no code.
