// FakeWaveOutBackend: a scripted sound output for tests.
//
// It records every call by name ("QueryFormat", "Open", "Prepare", "Write", "Unprepare",
// "Pause", "Restart", "Reset", "Close", "GetPosition", "GetErrorText"), keeps written blocks
// queued until the test finishes them with FinishBlocks (which calls the device's completion,
// as the sound system's thread would: the device then posts a call through its poster, which
// the test runs by draining a QueuePoster), and fails any call with a chosen code.
//
//     auto fake = std::make_shared<FakeWaveOutBackend>();
//     fake->Fail("Write", kimbo::kWaveNoMemory);   // every later Write fails
//     fake->errorTexts[kimbo::kWaveNoMemory] = "out of memory";
//     fake->FinishBlocks(2);                        // the two oldest written blocks finish
#pragma once

#include "WaveOutBackend.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class FakeWaveOutBackend : public kimbo::WaveOutBackend
{
public:
    // Every call so far, by name, in order.
    std::vector<std::string> calls;
    // Texts GetErrorText gives; a code without one gets "fake error <code>".
    std::map<int, std::string> errorTexts;
    // The length of every block written, in order.
    std::vector<std::uint32_t> writtenLengths;
    // With keepPcm set, the bytes of every block written, in order.
    bool keepPcm = false;
    std::vector<std::string> writtenPcm;

    // The last format opened, whether a handle is open and whether it is paused.
    kimbo::WaveFormat openFormat;
    bool isOpen = false;
    bool isPaused = false;
    // Sample frames of the blocks finished since the last open or reset.
    std::uint64_t position = 0;

    // Every later call of `operation` returns `code`; 0 lets it succeed again.
    void Fail(const std::string& operation, int code);
    // Finishes up to `count` of the oldest written blocks through the completion; returns how
    // many. A paused output finishes nothing.
    int FinishBlocks(int count = 1);
    // The output goes away, as a removed device: the completion is told once with no block;
    // written blocks stay queued until a reset.
    void LoseDevice();
    // Blocks written and not finished yet.
    int QueuedBlocks() const { return static_cast<int>(m_queue.size()); }
    // How many times `operation` was called.
    int Count(const std::string& operation) const;

    int QueryFormat(const kimbo::WaveFormat& format) override;
    int Open(const kimbo::WaveFormat& format, Completion completion,
             kimbo::WaveOutHandle& handle) override;
    int Prepare(kimbo::WaveOutHandle handle, kimbo::WaveBlockHeader& header) override;
    int Write(kimbo::WaveOutHandle handle, kimbo::WaveBlockHeader& header) override;
    int Unprepare(kimbo::WaveOutHandle handle, kimbo::WaveBlockHeader& header) override;
    int Pause(kimbo::WaveOutHandle handle) override;
    int Restart(kimbo::WaveOutHandle handle) override;
    int Reset(kimbo::WaveOutHandle handle) override;
    int Close(kimbo::WaveOutHandle handle) override;
    int GetPosition(kimbo::WaveOutHandle handle, std::uint64_t& samples) override;
    int GetErrorText(int code, std::string& text) override;

private:
    // Records the call; its chosen failure code, or 0.
    int Enter(const std::string& operation);
    int Check(const std::string& operation, kimbo::WaveOutHandle handle);
    // The sound still queued, as a completion tells it.
    std::chrono::milliseconds Ahead() const;

    std::map<std::string, int> m_failures;
    Completion m_completion;
    kimbo::WaveOutHandle m_handle = 0;
    kimbo::WaveOutHandle m_lastHandle = 0;
    std::deque<kimbo::WaveBlockHeader*> m_queue;
    bool m_resetting = false;
};
