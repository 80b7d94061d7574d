#pragma once
// The report's ordinary elements: text, system text, line, shape, picture.
#include "report/views/frxLineView.h"
#include "report/views/frxMemoView.h"
#include "report/views/frxPictureView.h"
#include "report/views/frxShapeView.h"
