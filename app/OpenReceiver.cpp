/*
 * Creates a device enumerator through the library's entry point and then loops. With no devices
 * the user is asked, and a retry rescans and loops again. One device is opened at once, and
 * several go through the selector dialog. The TReceiver is made before the loop and deleted unless
 * something was opened, and the enumerator is released on every path after it was created.
 */
#include "app/OpenReceiver.h"

#include "app/NoReceiverFoundWindow.h"
#include "app/ReceiverSelector.h"
#include "app/StartupMessage.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"

namespace
{
// What the user chose in the no-receiver dialog.
int AskWhenNoneFound()
{
    // The dialog is deleted right after ShowModal, because only its result is needed.
    TNoReceiverFoundWindow* Dialog = new TNoReceiverFoundWindow();
    const int Result = Dialog->ShowModal();
    delete Dialog;
    return Result;
}

// The index the user chose among several receivers, or -1 when they cancelled.
int AskWhichOfSeveral(IVesmerDeviceEnumerator* Enumerator)
{
    TReceiverSelector* Dialog = new TReceiverSelector(Enumerator);
    const int Result = Dialog->ShowModal();
    // The selection is read only after OK, so Cancel or the close box yields -1.
    const int Index = Result == wxID_OK ? Dialog->GetSelectedIndex() : -1;
    delete Dialog;
    return Index;
}
} // namespace

TReceiver* OpenReceiver(bool* Cancelled)
{
    if (Cancelled)
        *Cancelled = false;
    IVesmerDeviceEnumerator* Enumerator = nullptr;
    // Fails when the entry point was never loaded, when the call returns false, or when it returns
    // no object.
    if (!pfnCreateInstance ||
        !pfnCreateInstance(VESMER_DEVICE_ENUMERATOR_INTERFACE,
                           reinterpret_cast<void**>(&Enumerator)) ||
        !Enumerator)
    {
        ShowStartupError("Failed to create device enumerator object!");
        return nullptr;
    }

    TReceiver* Receiver = new TReceiver();
    VesmerDeviceInfo DeviceInfo = {};
    bool Opened = false;
    for (;;)
    {
        const uint32_t Count = Enumerator->GetCount();
        if (Count == 0)
        {
            const int Choice = AskWhenNoneFound();
            if (Choice == wxID_RETRY)
            {
                // The rescan is seen through GetCount at the top of the loop, so the user can
                // retry any number of times.
                Enumerator->Enumerate();
                continue;
            }
            if (Choice == wxID_DEFAULT)
            {
                // No device info means the demo receiver, as the error below names it.
                Opened = Receiver->Open(nullptr);
                if (!Opened)
                    ShowStartupError("Failed to open demo receiver!");
            }
            else if (Cancelled)
            {
                *Cancelled = true;
            }
            break;
        }
        int Index = 0;
        if (Count > 1)
        {
            Index = AskWhichOfSeveral(Enumerator);
            // A list the user could not have chosen from is taken as a cancel.
            if (Index < 0 || static_cast<uint32_t>(Index) >= Count)
            {
                if (Cancelled)
                    *Cancelled = true;
                break;
            }
        }
        // With exactly one device, Index stays 0 and no dialog is shown.
        Enumerator->GetDeviceInfo(static_cast<uint32_t>(Index), &DeviceInfo, sizeof(DeviceInfo));
        Opened = Receiver->Open(&DeviceInfo);
        if (!Opened)
            ShowStartupError("Failed to open receiver!");
        break;
    }

    Enumerator->Release();
    if (!Opened)
    {
        delete Receiver;
        return nullptr;
    }
    return Receiver;
}
