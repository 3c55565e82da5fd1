// The drop state of another program's drag: what it says it holds after each step, and that the
// data object it is given is held once while the drag is let in and let go exactly once.
#include <gtest/gtest.h>

#include <vector>

#include "CountingDataObject.h"
#include "bar/DropState.h"

namespace {

using Stage = DropState::Stage;

// The moves a case replays on a fresh state. Two separate objects are needed to tell admitting the
// same one twice, which must leave one reference, from putting B in the place of A, which must
// release A and hold B.
enum class Step { kAdmitA, kAdmitB, kAdmitNothing, kRefuse, kReset };

TEST(DropState, HoldsTheDataObjectOnlyWhileTheDragIsLetIn) {
    const struct Case {
        const char* what;
        std::vector<Step> steps;
        Stage stage;
        LONG heldA, heldB;  // references the state holds afterwards
    } cases[] = {
        {"a new drag", {}, Stage::kUndecided, 0, 0},
        {"let in", {Step::kAdmitA}, Stage::kAdmitted, 1, 0},
        {"refused", {Step::kRefuse}, Stage::kRefused, 0, 0},
        {"no data object to let in", {Step::kAdmitNothing}, Stage::kRefused, 0, 0},
        {"let in, then no data object", {Step::kAdmitA, Step::kAdmitNothing}, Stage::kRefused, 0, 0},
        {"let in, then refused", {Step::kAdmitA, Step::kRefuse}, Stage::kRefused, 0, 0},
        {"let in, then over", {Step::kAdmitA, Step::kReset}, Stage::kUndecided, 0, 0},
        {"over twice", {Step::kAdmitA, Step::kReset, Step::kReset}, Stage::kUndecided, 0, 0},
        {"let in twice with one object", {Step::kAdmitA, Step::kAdmitA}, Stage::kAdmitted, 1, 0},
        {"another object in place of the first", {Step::kAdmitA, Step::kAdmitB}, Stage::kAdmitted, 0, 1},
        {"refused, then the next drag let in", {Step::kRefuse, Step::kReset, Step::kAdmitB}, Stage::kAdmitted, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the block that holds the state, so they outlive it and their counts can
        // still be read once its destructor has run. Both are new for each case, so no count
        // carries over.
        CountingDataObject a, b;
        {
            DropState state;
            // An empty step list leaves the state as constructed, which is how the first case
            // checks the starting stage.
            for (Step step : c.steps) {
                switch (step) {
                case Step::kAdmitA: state.Admit(&a); break;
                case Step::kAdmitB: state.Admit(&b); break;
                case Step::kAdmitNothing: state.Admit(nullptr); break;
                case Step::kRefuse: state.Refuse(); break;
                case Step::kReset: state.Reset(); break;
                }
            }
            // The three yes-or-no queries must agree with the stage, so exactly one of them is
            // true after any case.
            EXPECT_EQ(state.Current(), c.stage);
            EXPECT_EQ(state.Undecided(), c.stage == Stage::kUndecided);
            EXPECT_EQ(state.Refused(), c.stage == Stage::kRefused);
            EXPECT_EQ(state.Admitted(), c.stage == Stage::kAdmitted);
            EXPECT_EQ(a.Held(), c.heldA);
            EXPECT_EQ(b.Held(), c.heldB);
            // No case holds both objects, so asking about A first cannot hide B. With neither
            // held, Data() has to be null, as after a refusal or a reset.
            IDataObject* expected = c.heldA ? static_cast<IDataObject*>(&a) : c.heldB ? &b : nullptr;
            EXPECT_EQ(state.Data(), expected);
        }
        EXPECT_EQ(a.Held(), 0) << "let go once when the state ends";
        EXPECT_EQ(b.Held(), 0) << "let go once when the state ends";
    }
}

}  // namespace
