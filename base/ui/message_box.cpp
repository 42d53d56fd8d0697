#include "base/ui/message_box.h"

static MessageBoxFunction messageBoxFunction = nullptr;

void SetMessageBoxFunction(MessageBoxFunction function)
{
    messageBoxFunction = function;
}

int ShowMessageBox(HWND owner, const char* text, const char* title, UINT type)
{
    if (messageBoxFunction)
        return messageBoxFunction(owner, text, title, type);
    return MessageBoxA(owner, text, title, type);
}
