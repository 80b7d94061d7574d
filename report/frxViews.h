#pragma once
// The report's ordinary elements: text, system text, line, shape, picture.
#include "report/frxLineView.h"
#include "report/frxMemoView.h"
#include "report/frxPictureView.h"
#include "report/frxShapeView.h"

// Makes them known to the template reader's class table; calling it again
// changes nothing.
void frxRegisterViewClasses();
