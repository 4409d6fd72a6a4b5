// The notation library in one include: values, lexer, parser and typed arrays.
#pragma once

#include "tolvex/binary_float.h"
#include "tolvex/depth.h"
#include "tolvex/error.h"
#include "tolvex/lexer.h"
#include "tolvex/nearest_double.h"
#include "tolvex/parser.h"
#include "tolvex/token.h"
#include "tolvex/typed_array.h"
#include "tolvex/value.h"
