// The target that compiles the test programs' shared precompiled header has nothing of its own to build.
