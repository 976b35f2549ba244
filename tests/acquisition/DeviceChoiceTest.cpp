/*
 * Checks chooseDevice's order of choice over a table of cases. A listed device whose title matches
 * the wanted one comes first, then the preferred name, then the first listed device that has a
 * name. With none of these the result is an empty name. A preferred device that is not listed is
 * returned with its name as its title.
 */
#include "acquisition/worker/DeviceChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using acquisition::worker::chooseDevice;
using acquisition::worker::ListedDevice;

TEST(DeviceChoice, TheTitleAskedForComesFirstThenThePreferredThenTheFirstListed) {
    const std::vector<ListedDevice> two = {{"test:0", "Noname tester"},
                                           {"pelorix:0", "Pelorix Q9X3"}};
    // A listing with a null name can be neither matched by title nor taken as the first listed, so
    // the search moves on to the next entry.
    const std::vector<ListedDevice> unnamedFirst = {{nullptr, "Pelorix Q9X3"},
                                                    {"pelorix:1", "Pelorix Q9X3"}};
    const std::vector<ListedDevice> none;
    struct Case {
        const char* what;
        const std::vector<ListedDevice>& listed;
        const char* wanted;
        const char* preferred;
        const char* name;
        const char* title;
    } cases[] = {
        {"by title, wherever listed", two, "Pelorix Q9X3", nullptr, "pelorix:0", "Pelorix Q9X3"},
        {"by title before the preferred", two, "Pelorix Q9X3", "test:0", "pelorix:0",
         "Pelorix Q9X3"},
        {"the preferred, titled as listed", two, "Another", "pelorix:0", "pelorix:0",
         "Pelorix Q9X3"},
        {"the preferred, not listed", two, "Another", "net:host:x", "net:host:x", "net:host:x"},
        {"an empty preferred is none", two, "Another", "", "test:0", "Noname tester"},
        {"the first listed", two, "Another", nullptr, "test:0", "Noname tester"},
        {"nothing asked for: the first listed", two, "", nullptr, "test:0", "Noname tester"},
        {"a device without a name is passed over", unnamedFirst, "Pelorix Q9X3", nullptr,
         "pelorix:1", "Pelorix Q9X3"},
        {"nor is it the first listed", unnamedFirst, "Another", nullptr, "", ""},
        {"nothing listed", none, "Pelorix Q9X3", nullptr, "", ""},
        {"nothing listed, but a preferred", none, "Pelorix Q9X3", "test:1", "test:1", "test:1"},
    };
    // Each case passes the same three inputs: the listing, the wanted title and the preferred
    // name, which may be null.
    for (const Case& c : cases) {
        const auto choice = chooseDevice(c.listed, c.wanted, c.preferred);
        EXPECT_EQ(choice.name, c.name) << c.what;
        // An empty expected name means nothing was chosen, and then the title is not compared.
        if (*c.name) {
            EXPECT_EQ(choice.title, c.title) << c.what;
        }
    }
}

}  // namespace
