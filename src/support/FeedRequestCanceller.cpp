#include "support/FeedRequestCanceller.h"

void FeedRequestCanceller::cancel()
{
    const std::lock_guard<std::mutex> guard (lock);
    cancelled = true;

    // WebInputStream::cancel may be called while another thread is inside connect or read: it
    // closes the connection under the stream's own lock and the blocked call returns.
    if (active != nullptr)
        active->cancel();
}

void FeedRequestCanceller::reset()
{
    const std::lock_guard<std::mutex> guard (lock);
    cancelled = false;
}

bool FeedRequestCanceller::isCancelled() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}

bool FeedRequestCanceller::attach (juce::WebInputStream* stream)
{
    const std::lock_guard<std::mutex> guard (lock);
    active = cancelled ? nullptr : stream;
    return ! cancelled;
}

void FeedRequestCanceller::detach()
{
    const std::lock_guard<std::mutex> guard (lock);
    active = nullptr;
}
