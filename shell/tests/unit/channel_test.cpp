/*
 * Checks that numbered records arriving in any order come out as an ordered stream. Reorder takes
 * one record at a time and answers the messages that have become deliverable, which may be none or
 * several. The end record takes the index after the last message, so the stream is finished only
 * when every index below it has been delivered. Sender produces the same record shapes, which lets
 * one test feed its output straight back into Reorder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "channel.h"

namespace vantor::channel {
namespace {

using nlohmann::json;

json message(int index, json payload) { return {{"index", index}, {"message", std::move(payload)}}; }
json endAt(int index) { return {{"index", index}, {"end", true}}; }

// Feeds records in the given order; answers everything delivered and whether the channel ended.
std::pair<std::vector<json>, bool> feed(const std::vector<json>& records) {
  // A fresh Reorder for each call, because it remembers which indexes it has seen and whether the
  // stream has ended.
  Reorder reorder;
  std::vector<json> delivered;
  for (const auto& r : records) {
    auto ready = reorder.accept(r);
    delivered.insert(delivered.end(), ready.begin(), ready.end());
  }
  return {delivered, reorder.finished()};
}

TEST(ChannelTest, DeliversInIndexOrderWhateverTheArrivalOrder) {
  const std::vector<json> inOrder = {message(0, "a"), message(1, "b"), message(2, "c"), endAt(3)};
  // Has to start sorted: next_permutation stops after the last order in sequence, so only from
  // here does the loop see all 4! = 24.
  std::vector<int> order = {0, 1, 2, 3};
  // Every arrival order of three messages and the end record.
  do {
    std::vector<json> arrival;
    for (int i : order) arrival.push_back(inOrder[static_cast<std::size_t>(i)]);
    auto [delivered, finished] = feed(arrival);
    EXPECT_EQ(delivered, (std::vector<json>{"a", "b", "c"})) << json(order).dump();
    EXPECT_TRUE(finished) << json(order).dump();
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ChannelTest, HoldsBackEarlyMessagesAndFinishesOnlyAfterAllDelivered) {
  Reorder reorder;
  EXPECT_TRUE(reorder.accept(message(2, "c")).empty());
  EXPECT_TRUE(reorder.accept(endAt(3)).empty());
  EXPECT_FALSE(reorder.finished());  // index 0 and 1 still missing
  EXPECT_EQ(reorder.accept(message(0, "a")), (std::vector<json>{"a"}));
  EXPECT_FALSE(reorder.finished());
  // Index 1 closes the gap, so this one call releases both it and the held index 2. That brings
  // the stream to the end record at 3, received earlier.
  EXPECT_EQ(reorder.accept(message(1, "b")), (std::vector<json>{"b", "c"}));
  EXPECT_TRUE(reorder.finished());
}

TEST(ChannelTest, DropsDuplicatesRecordsPastTheEndAndMalformedRecords) {
  // For a repeated index the first record wins. The record with index 1 but no content must not
  // take up that place, or the real "b" sent later would be dropped as a duplicate and "c" would
  // stay held.
  auto [delivered, finished] = feed({
      message(0, "a"),
      message(0, "again"),  // delivered already
      message(2, "c"),
      message(2, "c again"),  // held already
      json{{"index", 1}},     // neither message nor end
      json{{"index", -1}, {"message", "x"}},
      json{{"message", "no index"}},
      json("not a record"),
      message(1, "b"),
      endAt(3),
      message(3, "after the end"),
      message(7, "far after the end"),
  });
  EXPECT_EQ(delivered, (std::vector<json>{"a", "b", "c"}));
  EXPECT_TRUE(finished);
}

TEST(ChannelTest, SenderNumbersMessagesAndTheEndRecordFromZero) {
  Sender sender(42);
  Reorder reorder;
  std::vector<json> records = {sender.message({{"event", "Started"}}), sender.message({{"event", "Finished"}}),
                               sender.end()};
  EXPECT_EQ(records[0], (json{{"index", 0}, {"message", {{"event", "Started"}}}}));
  EXPECT_EQ(records[2], (json{{"index", 2}, {"end", true}}));
  // Reversed, the end record with index 2 arrives first and must wait for messages 1 and 0.
  std::reverse(records.begin(), records.end());
  auto [delivered, finished] = feed(records);
  EXPECT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(finished);
}

TEST(ChannelTest, ParsesChannelArguments) {
  // The number must fit 32 unsigned bits, so 4294967295 is the largest accepted and 4294967296
  // fails. The digits must fill everything after the prefix: a sign, a space or trailing letters
  // are refused.
  EXPECT_EQ(parseArgument("__CHANNEL__:0"), 0u);
  EXPECT_EQ(parseArgument("__CHANNEL__:4294967295"), 4294967295u);
  for (const json& bad : {json("__CHANNEL__:"), json("__CHANNEL__:4294967296"), json("__CHANNEL__:-1"),
                          json("__CHANNEL__:12x"), json("__CHANNEL__: 12"), json("12"), json(12), json(nullptr)})
    EXPECT_FALSE(parseArgument(bad).has_value()) << bad.dump();
}

}  // namespace
}  // namespace vantor::channel
