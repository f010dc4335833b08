/*
 * Reads the hardware modifier state through CoreGraphics and tests its Caps Lock bit.
 */
#include "platform/platform.h"

#include <CoreGraphics/CoreGraphics.h>

namespace bq {

bool capsLockOn()
{
    return (CGEventSourceFlagsState(kCGEventSourceStateHIDSystemState) & kCGEventFlagMaskAlphaShift) != 0;
}

} // namespace bq
