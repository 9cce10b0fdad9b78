#pragma once

#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/fakes/FakeDevice.h"
#include "tests/fakes/RecordingListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using TChanges = std::vector<TRecordingListener::TChange>;
using TCalls = std::vector<std::string>;

inline TRecordingListener::TChange R(uint32_t Code)
{
    return TRecordingListener::Receiver(Code);
}

inline TRecordingListener::TChange R(TReceiverChange Code)
{
    return TRecordingListener::Receiver(Code);
}

inline TRecordingListener::TChange C(uint32_t Channel, uint32_t Code)
{
    return TRecordingListener::Channel(Channel, Code);
}

// A receiver opened on a two-channel fake device (DDC1 type 1: 2 MHz rate,
// 1.6 MHz wide, at 10 MHz; DDC2: 32 kHz rate, 24 kHz wide) with a recording
// listener. Calls and changes of the opening are cleared.
class ReceiverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        pfnCreateInstance = &TFakeDevice::CreateInstance;
        TFakeDevice::SetNext(&m_device);
        Configure();
        ASSERT_TRUE(m_receiver->Open(nullptr));
        m_receiver->SetCallback(&m_listener);
        m_device.ClearCalls();
    }

    void TearDown() override { TFakeDevice::SetNext(nullptr); }

    // Runs before Open: lets a test shape the device.
    virtual void Configure() {}

    // The device calls and changes since the last call of Take.
    TCalls TakeCalls()
    {
        TCalls Calls = m_device.GetCalls();
        m_device.ClearCalls();
        return Calls;
    }
    TChanges TakeChanges()
    {
        TChanges Changes = std::move(m_listener.Changes);
        m_listener.Changes.clear();
        return Changes;
    }

    TFakeDevice m_device;
    TRecordingListener m_listener;
    std::unique_ptr<TReceiver> m_receiver = std::make_unique<TReceiver>();
};
