// The names of the built-in functions and system variables, from the function list: each
// function's name, then the aliases. A matched token takes the text exactly as written here.
#include "interp/builtins.h"

const NameRow kFunctionTable[kFunctionNameCount + 1] = {
#define BRINDLE_FUNCTION_ROW(name, id, text, kind, arguments) {kFn##name, text},
    BRINDLE_FUNCTIONS(BRINDLE_FUNCTION_ROW)
#undef BRINDLE_FUNCTION_ROW
#define BRINDLE_FUNCTION_ALIAS_ROW(name, text) {kFn##name, text},
        BRINDLE_FUNCTION_ALIASES(BRINDLE_FUNCTION_ALIAS_ROW)
#undef BRINDLE_FUNCTION_ALIAS_ROW
            {0, ""},
};
