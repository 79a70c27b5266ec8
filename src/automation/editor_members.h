// The member tables of the Editor object (implementation detail).
#pragma once

#include "script/object.h"

namespace qv {

const TJMethodTable& EditorObjectMethods();
const TJPropertyTable& EditorObjectProperties();

}  // namespace qv
