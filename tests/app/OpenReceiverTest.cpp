// The opening flow with its real dialogs, answered by the test, over a fake
// enumerator and device.
#include "app/OpenReceiver.h"
#include "ui/AppFont.h"
#include "app/LoadReceiverApi.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/app/DialogAnswerer.h"
#include "tests/fakes/FakeDevice.h"
#include "tests/fakes/FakeEnumerator.h"
#include "tests/gui/GuiTest.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

namespace
{
using TStrings = std::vector<std::string>;
using TScan = std::vector<const char*>;

// One scripted run of OpenReceiver: how the fake enumerator and device behave, how the dialogs are
// answered, and then the dialogs, Open call, message and result expected.
struct TFlow
{
    const char* Name;
    bool EnumeratorCreated;
    TScan FirstScan;
    // Handed to the fake enumerator in order, as the results of the scans after the first.
    std::vector<TScan> LaterScans;
    std::vector<TDialogAnswerer::TAnswer> Answers;
    bool DeviceOpens;
    // Expected:
    TStrings Dialogs;
    const char* OpenedWith; // the device's recorded Open, or null for no attempt
    const char* Message;    // null for none
    bool Opened;
};

// Turns each serial into a fake device record; repeated serials give separate records.
std::vector<VesmerDeviceInfo> Receivers(const TScan& Serials)
{
    std::vector<VesmerDeviceInfo> Infos;
    for (const char* Serial : Serials)
        Infos.push_back(TFakeEnumerator::MakeInfo(Serial, 2));
    return Infos;
}

// The device calls named Open, in order.
TStrings Opens(const TFakeDevice& Device)
{
    // Only the Open calls are kept, so other calls on the device do not affect the comparison.
    return Device.GetCalls({"Open"});
}

class OpenReceiverTest : public testing::TestWithParam<TFlow>
{
protected:
    void SetUp() override { AppFont.Create(); }
    // The fakes' next instances and the entry point point at locals of the test body, so they are
    // cleared before those go out of scope.
    void TearDown() override
    {
        TFakeDevice::SetNext(nullptr);
        TFakeEnumerator::SetNext(nullptr);
        pfnCreateInstance = nullptr;
    }
};

} // namespace

TEST_P(OpenReceiverTest, Flow)
{
    const TFlow& Flow = GetParam();
    TFakeDevice Device;
    Device.OpenResult = Flow.DeviceOpens;
    TFakeEnumerator Enumerator;
    Enumerator.CreateResult = Flow.EnumeratorCreated;
    Enumerator.Devices = Receivers(Flow.FirstScan);
    for (const TScan& Scan : Flow.LaterScans)
        Enumerator.LaterScans.push_back(Receivers(Scan));
    // With the entry point set to the fake's factory, OpenReceiver is given the device and
    // enumerator registered just below.
    pfnCreateInstance = &TFakeDevice::CreateInstance;
    TFakeDevice::SetNext(&Device);
    TFakeEnumerator::SetNext(&Enumerator);

    StartRecordingMessages();
    TReceiver* Receiver = nullptr;
    std::vector<std::string> Seen;
    size_t AnswersLeft = 0;
    // Starts as true, so the opened flows prove that OpenReceiver writes false rather than leaving
    // it alone.
    bool Cancelled = true;
    {
        // The answerer lives only during the call; its record of the dialogs seen and the answers
        // left is read before it is destroyed.
        TDialogAnswerer Answerer(Flow.Answers);
        Receiver = OpenReceiver(&Cancelled);
        Seen = Answerer.GetSeen();
        AnswersLeft = Answerer.GetLeft();
    }
    const std::vector<TShownMessage> Messages = StopRecordingMessages();

    EXPECT_EQ(Seen, Flow.Dialogs);
    // Each scripted answer must be used up, so a flow cannot pass while skipping a dialog.
    EXPECT_EQ(AnswersLeft, 0u);
    EXPECT_EQ(Opens(Device), Flow.OpenedWith ? TStrings{Flow.OpenedWith} : TStrings{});
    if (Flow.Message)
    {
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text, Flow.Message);
        EXPECT_EQ(Messages[0].Caption, "Vesmer SDK Demo");
        EXPECT_EQ(Messages[0].Style, wxICON_ERROR);
    }
    else
    {
        // The text after << is streamed only when the check fails, that is when Messages is not
        // empty, so element 0 exists then.
        EXPECT_TRUE(Messages.empty()) << Messages[0].Text;
    }
    EXPECT_EQ(Receiver != nullptr, Flow.Opened);
    // Nothing opened and nothing to tell: the user gave up in a dialog.
    EXPECT_EQ(Cancelled, !Flow.Opened && !Flow.Message);
    // The enumerator goes back on every path once it was made.
    EXPECT_EQ(Enumerator.Released, Flow.EnumeratorCreated);
    // The receiver keeps the opened device, which must not yet be given back; deleting the
    // receiver ends that.
    if (Receiver)
    {
        EXPECT_FALSE(Device.Released);
        EXPECT_EQ(Receiver->GetChannelCount(), 2u);
        delete Receiver;
    }
    // A device that failed to open was given back with the receiver.
    if (Flow.OpenedWith && !Flow.Opened)
    {
        EXPECT_TRUE(Device.Released);
    }
    // Every top-level window must be hidden once the flow returns.
    for (wxWindow* Window : wxTopLevelWindows)
        EXPECT_FALSE(Window->IsShown()) << "a dialog outlived the flow";
}

namespace
{
const TDialogAnswerer::TAnswer Retry = {wxID_RETRY};
const TDialogAnswerer::TAnswer Demo = {wxID_DEFAULT};
const TDialogAnswerer::TAnswer Cancel = {wxID_CANCEL};
// Confirms the selector with an index; SeveralThenOKTakesTheFirst passes -1 and expects Open(A1),
// the first record.
TDialogAnswerer::TAnswer Choose(int Index)
{
    return {wxID_OK, Index};
}

// clang-format off
const TFlow Flows[] = {
    {"TryAgainUntilOneAppears", true, {}, {{}, {"A1"}}, {Retry, Retry}, true,
     {"none", "none"}, "Open(A1)", nullptr, true},
    {"TryAgainUntilSeveralAppear", true, {}, {{"A1", "B2"}}, {Retry, Choose(1)}, true,
     {"none", "select(A1,B2)"}, "Open(B2)", nullptr, true},
    {"OneReceiverOpensWithoutADialog", true, {"A1"}, {}, {}, true,
     {}, "Open(A1)", nullptr, true},
    {"SeveralThenCancelOpensNothing", true, {"A1", "B2"}, {}, {Cancel}, true,
     {"select(A1,B2)"}, nullptr, nullptr, false},
    {"SeveralThenOKTakesTheFirst", true, {"A1", "B2"}, {}, {Choose(-1)}, true,
     {"select(A1,B2)"}, "Open(A1)", nullptr, true},
    {"ThirdOfThree", true, {"A1", "B2", "C3"}, {}, {Choose(2)}, true,
     {"select(A1,B2,C3)"}, "Open(C3)", nullptr, true},
    {"EqualSerialsListedApart", true, {"A1", "A1"}, {}, {Choose(1)}, true,
     {"select(A1,A1)"}, "Open(A1)", nullptr, true},
    {"DemoOpensWithANullRecord", true, {}, {}, {Demo}, true,
     {"none"}, "Open(null)", nullptr, true},
    {"NoneThenCancel", true, {}, {}, {Cancel}, true,
     {"none"}, nullptr, nullptr, false},
    {"FailedOpenEndsWithoutOfferingTheDemo", true, {"A1"}, {}, {}, false,
     {}, "Open(A1)", "Failed to open receiver!", false},
    {"FailedOpenOfTheChosenOne", true, {"A1", "B2"}, {}, {Choose(1)}, false,
     {"select(A1,B2)"}, "Open(B2)", "Failed to open receiver!", false},
    {"DemoFails", true, {}, {}, {Demo}, false,
     {"none"}, "Open(null)", "Failed to open demo receiver!", false},
    {"NoEnumerator", false, {"A1"}, {}, {}, true,
     {}, nullptr, "Failed to create device enumerator object!", false},
};
// clang-format on
} // namespace

// The empty prefix and the lambda name each instance after its Name field, such as
// Flow/ThirdOfThree.
INSTANTIATE_TEST_SUITE_P(, OpenReceiverTest, testing::ValuesIn(Flows),
                         [](const testing::TestParamInfo<TFlow>& Info)
                         { return std::string(Info.param.Name); });

// Which receiver the selector's choice opens: the record of that index,
// fetched by the flow itself after the dialog is gone.
TEST(OpenReceiverCalls, TheChosenIndexIsFetchedAfterTheSelector)
{
    AppFont.Create();
    TFakeDevice Device;
    TFakeEnumerator Enumerator;
    // Three records with equal serials, so only the index shows which record was fetched.
    Enumerator.Devices = Receivers({"A1", "A1", "A1"});
    pfnCreateInstance = &TFakeDevice::CreateInstance;
    TFakeDevice::SetNext(&Device);
    TFakeEnumerator::SetNext(&Enumerator);
    TReceiver* Receiver = nullptr;
    {
        TDialogAnswerer Answerer({Choose(2)});
        Receiver = OpenReceiver();
    }
    // With Choose(2), GetDeviceInfo(2,...) appears twice in the calls: once while the selector
    // lists all three records, then once more when the flow fetches its choice after the selector
    // has closed.
    ASSERT_NE(Receiver, nullptr);
    delete Receiver;
    // The selector reads every record; then the flow fetches the chosen one.
    EXPECT_EQ(Enumerator.GetCalls(),
              (TStrings{"GetCount", "GetCount", "GetDeviceInfo(0,278)", "GetDeviceInfo(1,278)",
                        "GetDeviceInfo(2,278)", "GetDeviceInfo(2,278)", "Release"}));
    // Clears the fakes' next instances, which point at this test's locals.
    TFakeDevice::SetNext(nullptr);
    TFakeEnumerator::SetNext(nullptr);
}

// The start-up with the fault library, loaded as the program loads its
// library: each fault ends with its own message, after the dialogs it needs.
struct TLibraryFault
{
    const char* Name;
    // Handed to the fault library through the VESMER_FAULTS environment variable.
    const char* Faults;
    std::vector<TDialogAnswerer::TAnswer> Answers;
    TStrings Dialogs;
    const char* Message; // null: opened
};

class OpenReceiverFaultTest : public testing::TestWithParam<TLibraryFault>
{
};

TEST_P(OpenReceiverFaultTest, Flow)
{
    const TLibraryFault& Fault = GetParam();
    AppFont.Create();
    // Loading goes through LoadReceiverApi as at program start, with the variable naming the fault
    // library, so OpenReceiver calls the fault library's real entry point.
    setenv("VESMER_API_LIBRARY", VESMER_FAULT_LIBRARY, 1);
    setenv("VESMER_FAULTS", Fault.Faults, 1);
    StartRecordingMessages();
    ASSERT_TRUE(LoadReceiverApi());
    TReceiver* Receiver = nullptr;
    std::vector<std::string> Seen;
    {
        TDialogAnswerer Answerer(Fault.Answers);
        Receiver = OpenReceiver();
        Seen = Answerer.GetSeen();
    }
    const std::vector<TShownMessage> Messages = StopRecordingMessages();
    // Cleared so later tests load without this test's library or faults.
    unsetenv("VESMER_FAULTS");
    unsetenv("VESMER_API_LIBRARY");
    EXPECT_EQ(Seen, Fault.Dialogs);
    if (Fault.Message)
    {
        EXPECT_EQ(Receiver, nullptr);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text, Fault.Message);
    }
    else
    {
        ASSERT_NE(Receiver, nullptr);
        EXPECT_TRUE(Messages.empty());
        // A receiver that opened reports three channels.
        EXPECT_EQ(Receiver->GetChannelCount(), 3u);
    }
    // Runs on both paths; on the failure path Receiver is null and the delete does nothing.
    delete Receiver;
    pfnCreateInstance = nullptr;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, OpenReceiverFaultTest, testing::Values(
    TLibraryFault{"NoEnumerator", "enumerator=fail", {}, {},
                  "Failed to create device enumerator object!"},
    TLibraryFault{"ReceiverFailsToOpen", "scans=R0001;open=fail", {}, {},
                  "Failed to open receiver!"},
    TLibraryFault{"DemoFailsToOpen", "demo=fail", {Demo}, {"none"},
                  "Failed to open demo receiver!"},
    TLibraryFault{"NoDDC1Types", "ddc=types0", {Demo}, {"none"},
                  "Failed to open demo receiver!"},
    TLibraryFault{"DDC1RateZero", "ddc=rate0", {Demo}, {"none"},
                  "Failed to open demo receiver!"},
    TLibraryFault{"DDC1WiderThanItsRate", "ddc=wide", {Demo}, {"none"},
                  "Failed to open demo receiver!"},
    TLibraryFault{"ReceiversAppearOnTheSecondScan", "scans=/R0001,R0002", {Retry, Choose(1)},
                  {"none", "select(R0001,R0002)"}, nullptr}),
    [](const testing::TestParamInfo<TLibraryFault>& Info) { return std::string(Info.param.Name); });
// clang-format on
