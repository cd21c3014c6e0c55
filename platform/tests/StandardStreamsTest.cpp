// Standard descriptors a launcher left closed: each gets /dev/null, and no open one is touched.

#include "platform/StandardStreams.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The defaults describe a closed descriptor, which is what Look returns when fstat fails.
struct Seen {
    bool open = false;
    bool devNull = false;
    int access = -1;  // O_RDONLY, O_WRONLY or O_RDWR
    ino_t inode = 0;
};

Seen Look(int fd)
{
    Seen seen;
    struct stat st{}, null{};
    if (fstat(fd, &st) != 0 || stat("/dev/null", &null) != 0)
        return seen;
    seen.open = true;
    // The device number identifies /dev/null, so another character device such as a terminal
    // doesn't pass for it.
    seen.devNull = S_ISCHR(st.st_mode) && st.st_rdev == null.st_rdev;
    // F_GETFL also returns status flags such as O_APPEND; the mask leaves only the access mode.
    seen.access = fcntl(fd, F_GETFL) & O_ACCMODE;
    seen.inode = st.st_ino;
    return seen;
}

}  // namespace

TEST(StandardStreams, EachClosedDescriptorGetsDevNullAndTheOpenOnesStay)
{
    const std::vector<std::vector<int>> cases = {{2}, {0}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : cases) {
        // The test's own streams are kept aside and put back before anything is checked.
        int saved[3];
        Seen before[3];
        for (int fd = 0; fd <= 2; ++fd) {
            // dup takes the lowest free number, so the copies land above 2 only while 0, 1 and 2
            // are all open, as they must be at the start of each round.
            saved[fd] = dup(fd);
            before[fd] = Look(fd);
        }
        // From here until the dup2 loop has run, a failed check would print to a closed or
        // replaced stream, so results are only collected.
        for (int fd : closed)
            close(fd);
        StandardStreams::NullOntoClosed();
        Seen after[3];
        for (int fd = 0; fd <= 2; ++fd)
            after[fd] = Look(fd);
        for (int fd = 0; fd <= 2; ++fd) {
            // dup2 closes whatever now sits on fd before putting the original back; closing the
            // copy keeps descriptors from piling up over the rounds.
            dup2(saved[fd], fd);
            close(saved[fd]);
        }

        for (int fd = 0; fd <= 2; ++fd) {
            const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
            SCOPED_TRACE(testing::Message() << "closed " << closed.size() << " from " << closed.front() << ", fd " << fd);
            ASSERT_TRUE(after[fd].open);
            if (wasClosed) {
                EXPECT_TRUE(after[fd].devNull);
                // Standard input is expected to be open for reading only, and output and error for
                // writing only.
                EXPECT_EQ(after[fd].access, fd == 0 ? O_RDONLY : O_WRONLY);
            } else {
                // The same inode and access mode as before show that an open stream wasn't
                // replaced.
                EXPECT_EQ(after[fd].inode, before[fd].inode);
                EXPECT_EQ(after[fd].access, before[fd].access);
            }
        }
    }
}
