#include "base/text/ansi_text.h"

// The players' machines run GBK (code page 936), whose lead bytes are 0x81 to 0xFE.
bool IsAnsiLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}
