#include "tools/rawgen.hpp"
