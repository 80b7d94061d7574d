/*
 * Registers the five view classes and the element classes with the class factory exactly once,
 * even with concurrent callers, through std::call_once.
 */
#include "report/frxViews.h"

#include "report/frxClassFactory.h"
#include "report/frxElements.h"

#include <mutex>

void frxRegisterViewClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        frxRegisterClass<TfrxMemoView>();
        frxRegisterClass<TfrxSysMemoView>();
        frxRegisterClass<TfrxLineView>();
        frxRegisterClass<TfrxShapeView>();
        frxRegisterClass<TfrxPictureView>();
        frxRegisterElementClasses();
    });
}
