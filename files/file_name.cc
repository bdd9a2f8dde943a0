// File names: construction, SetParts, ParsePath and FullPath.
#include "files/file_name.h"
