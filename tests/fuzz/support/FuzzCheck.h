#pragma once

#include <cstdio>
#include <cstdlib>

// A property the parser must keep for every input (a bounded buffer, a result inside its range). Breaking it
// aborts, which libFuzzer reports as a finding with the input saved, and which fails the replay in `make test`.
#define FUZZ_REQUIRE(condition)                                                                        \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            std::fprintf(stderr, "%s:%d: fuzz property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                              \
        }                                                                                              \
    } while (false)
