#pragma once
// Where the messages of the shared libraries the programs load end up (the CW keying library's
// sound-device failures). A library that fails calls the program's exported BrevonLibraryMessageBox on
// the thread of the call that failed, before that call returns.
//
// Such a message is an OK box through the Ui seam, as the operator expects when he keys something
// himself. The box is posted to the event loop, never shown inside the call: the work around the call
// goes on and does not wait behind it (the CW pump keeps handing the type-ahead on, at the speed in use,
// while the box stands). What the operator types on while it stands is kept for the window he was typing
// into and reaches it after the box (platform/KeysHeld.h), word spaces included. A call made for text
// received from outside (a spot's CW announcement) runs inside a ReceivedTextScope instead: received text
// never opens a box, so its failures go to the status line that app/ fills here (the cluster window's),
// as one line. The scope also tells its maker that a message came, so that the caller can stop asking for
// what failed. The cluster window's own opening of the CW port runs inside one too, so that what it has
// to say stands on that window's status line.

#include <QString>
#include <functional>

namespace LibraryHooks {

struct Links {
    // One line on the status line of the window that takes received text; empty: written to stderr.
    std::function<void(const QString& text)> StatusLine;
};
Links& Seams();

// Marks the library calls made on this thread while it lives as made for received text. Scopes nest.
class ReceivedTextScope {
public:
    ReceivedTextScope();
    ~ReceivedTextScope();
    ReceivedTextScope(const ReceivedTextScope&) = delete;
    ReceivedTextScope& operator=(const ReceivedTextScope&) = delete;

    // True once a library message came while this scope lived.
    bool MessageCame() const;

private:
    unsigned long countAtStart_;
};

}  // namespace LibraryHooks
