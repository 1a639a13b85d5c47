// The engine's object model: call-back order, activity, destruction, handles,
// routines and copies.
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/files/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/internal/EngineInternals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pasture {
namespace {

// Steps an engine by hand, one Step to a frame, and checks what its object model did. Recorder and
// LoadProbe append their label and the name of the call-back to this shared list, which the
// fixture empties before each test, so a test can compare whole sequences. Many tests empty it
// again after their setup to keep just the calls they are about. Behaviour that needs special
// code, such as routines or a flush inside OnDestroy, is tried with small components declared
// inside the test.
std::vector<std::string> g_calls;

class Recorder : public Component {
  PASTURE_COMPONENT(Recorder)
 public:
  std::string label = "r";
  ObjectRef target;
  Ref<Recorder> peer;
  float value = 0.0f;

  // A copy gets its data through this list: the Instantiate test relies on value, target and peer
  // being named here.
  void Fields(FieldVisitor& v) override {
    v("label", label);
    v("target", target);
    v("peer", peer);
    v("value", value);
  }
  void Awake() override { g_calls.push_back(label + ".Awake"); }
  void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
  void Start() override { g_calls.push_back(label + ".Start"); }
  void Update() override { g_calls.push_back(label + ".Update"); }
  void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};
PASTURE_REGISTER_COMPONENT(Recorder);

// Tells whether OnLoaded came, and what its fields held by then.
class LoadProbe : public Component {
  PASTURE_COMPONENT(LoadProbe)
 public:
  std::string label;
  // Left out of Fields on purpose of the test: a loaded or copied probe can have it filled by its
  // own OnLoaded and not by the field reading.
  std::string seenAtLoad;
  void Fields(FieldVisitor& v) override { v("label", label); }
  void OnLoaded() override {
    seenAtLoad = label;
    g_calls.push_back(label + ".OnLoaded");
  }
  void Awake() override { g_calls.push_back(label + ".Awake"); }
};
PASTURE_REGISTER_COMPONENT(LoadProbe);

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Engine engine;

  // The label is set once AddComponent has returned, so a call-back made inside AddComponent is
  // recorded under the default "r". Tests that compare the waking calls use CreateTree, or add the
  // component under an inactive parent.
  Recorder* Make(const std::string& label, Object* parent = nullptr) {
    Object* o = engine.CreateObject(label, nullptr, parent);
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    return r;
  }
};

TEST_F(EngineTest, CallBacksComeInLifecycleOrder) {
  Recorder* a = nullptr;
  engine.CreateTree("a", [&](Object& o) {  // like a scene load: fields first, then wake
    a = o.AddComponent<Recorder>();
    a->label = "a";
  });
  engine.Step(1.0f / 60);
  engine.Step(1.0f / 60);
  // This only marks the object. The comparison below still finds no OnDisable or OnDestroy, and
  // the next Step runs a last Update before both come.
  a->DestroyObject();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                               "a.Update", "a.LateUpdate"}));
  engine.Step(1.0f / 60);  // destroyed at the end of this frame, after its last Update
  EXPECT_EQ(g_calls.back(), "a.OnDestroy");
  EXPECT_EQ(g_calls[g_calls.size() - 2], "a.OnDisable");
}

TEST_F(EngineTest, AStartThatMakesManyObjectsLeavesTheOtherStartsIntact) {
  // Making components grows the engine's lists of them; the Starts still to
  // come in the same frame must all run.
  struct Builder : Component {
    void Start() override {
      Engine& e = Engine::Current();
      for (int i = 0; i < 200; ++i) e.CreateObject("made")->AddComponent<Component>();
      g_calls.push_back("builder.Start");
    }
  };
  Recorder* before = Make("before");
  engine.CreateObject("builder")->AddComponent<Builder>();
  Recorder* after = Make("after");
  g_calls.clear();
  engine.Step(1.0f / 60);
  const auto starts = std::count_if(g_calls.begin(), g_calls.end(),
                                    [](const std::string& c) { return c.ends_with(".Start"); });
  // One for each of the two recorders and one for the builder. The 200 plain components record
  // nothing, so a lost or repeated Start shows in the count.
  EXPECT_EQ(starts, 3);
  EXPECT_TRUE(before->Started());
  EXPECT_TRUE(after->Started());
}

TEST_F(EngineTest, InactiveObjectsWakeWhenSwitchedOn) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", &parent->GetObject());
  parent->GetObject().SetActive(false);
  g_calls.clear();
  // Made under a parent that is already off, so its Awake is put off as well, which leaves time to
  // set the label.
  Object* late = engine.CreateObject("late", nullptr, &child->GetObject());
  auto* l = late->AddComponent<Recorder>();
  l->label = "l";
  engine.Step(0.1f);
  EXPECT_TRUE(g_calls.empty()) << "nothing runs under an inactive parent";
  parent->GetObject().SetActive(true);
  // p and c woke when they were made and get OnEnable alone, while l gets its postponed Awake
  // first. Parents come before children, and Start waits for the next Step.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable", "l.Awake", "l.OnEnable"}));
  EXPECT_FALSE(l->Started());
  engine.Step(0.1f);
  EXPECT_TRUE(l->Started());
}

TEST_F(EngineTest, SwitchingOnInsideAnOnEnableFinishesBothTrees) {
  // c1 switches another tree on from its OnEnable, in the middle of p's own
  // switch: both trees must be walked whole, in order.
  struct Switcher : Component {
    ObjectRef other;
    void OnEnable() override {
      if (other) other->SetActive(true);
    }
  };
  Recorder* p = Make("p");
  Recorder* c1 = Make("c1", &p->GetObject());
  Make("c2", &p->GetObject());
  Recorder* q = Make("q");
  Make("qc", &q->GetObject());
  q->GetObject().SetActive(false);
  p->GetObject().SetActive(false);
  // Added while c1 is off, so its OnEnable does not run before other has been set.
  c1->GetObject().AddComponent<Switcher>()->other = &q->GetObject();
  g_calls.clear();

  p->GetObject().SetActive(true);
  // The inner SetActive runs at once, so q's whole tree comes between c1 and c2 instead of after
  // p's tree.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "c1.OnEnable", "q.OnEnable", "qc.OnEnable",
                                               "c2.OnEnable"}));
  g_calls.clear();
  p->GetObject().SetActive(false);
  p->GetObject().SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c1.OnDisable", "c2.OnDisable", "p.OnEnable",
                                               "c1.OnEnable", "c2.OnEnable"}))
      << "q stays on; switching it again reports nothing";
}

TEST_F(EngineTest, DisabledComponentGetsNoUpdateButStaysReferenced) {
  Recorder* a = Make("a");
  engine.Step(0.1f);
  a->SetEnabled(false);
  g_calls.clear();
  engine.Step(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{}));
  a->SetEnabled(true);
  // OnEnable comes inside SetEnabled, without waiting for a Step. Awake does not come a second
  // time.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnEnable"}));
}

TEST_F(EngineTest, DestroyedObjectsReadAsNoneAfterTheFrame) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", &parent->GetObject());
  ObjectRef parentRef = &parent->GetObject();
  ObjectRef childRef = &child->GetObject();
  Ref<Recorder> childComp = child;
  parent->GetObject().Destroy();
  EXPECT_TRUE(parentRef) << "still there until the frame ends";
  EXPECT_TRUE(childComp);
  // Destroying the parent marks the child at once, although handles to both still resolve until
  // the Step is over.
  EXPECT_TRUE(childRef->IsDestroyed());
  engine.Step(0.1f);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(childComp);
  EXPECT_EQ(engine.FindObject("c"), nullptr);
  // The freed slot is reused, but an old handle never reaches the newcomer.
  Recorder* n = Make("n");
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(parentRef);
  EXPECT_TRUE(ObjectRef(&n->GetObject()));
}

TEST_F(EngineTest, OnDestroyMayDestroyMoreInTheSameFrame) {
  struct Chain : Component {
    ObjectRef next;
    void OnDestroy() override {
      if (next) next->Destroy();
    }
  };
  Object* a = engine.CreateObject("a");
  Object* b = engine.CreateObject("b");
  a->AddComponent<Chain>()->next = b;
  ObjectRef bRef = b;
  a->Destroy();
  // One Step has to end both: b is destroyed only while a's OnDestroy runs, and must not be left
  // for the next frame.
  engine.Step(0.1f);
  EXPECT_FALSE(bRef);
}

TEST_F(EngineTest, AFlushInsideOnDestroyEndsEverythingOnce) {
  // a's OnDestroy destroys b and flushes at once, while the frame's own pass
  // is still working through a and c.
  struct Flusher : Component {
    ObjectRef next;
    void OnDestroy() override {
      if (next) next->Destroy();
      // Enters the flush again from inside the flush that called this OnDestroy, so c may be ended
      // by the inner pass while the outer one still has it to do.
      EngineInternals::FlushDestroyed(Engine::Current());
    }
  };
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  Recorder* c = Make("c");
  a->GetObject().AddComponent<Flusher>()->next = &b->GetObject();
  ObjectRef refs[] = {&a->GetObject(), &b->GetObject(), &c->GetObject()};
  engine.Step(0.1f);
  a->DestroyObject();
  c->DestroyObject();
  g_calls.clear();
  engine.Step(0.1f);
  for (const ObjectRef& r : refs) EXPECT_FALSE(r);
  std::vector<std::string> destroyed;
  for (const std::string& call : g_calls) {
    if (call.ends_with(".OnDestroy")) destroyed.push_back(call);
  }
  // Sorted because the order between the nested passes does not matter here. Comparing the full
  // list catches an object ended twice as well as one left out.
  std::sort(destroyed.begin(), destroyed.end());
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}));
}

TEST_F(EngineTest, OnLoadedComesOnceFieldsAreReadEvenWhenInactive) {
  const char* text = R"({"objects": [
    {"name": "on", "components": [{"type": "LoadProbe", "label": "on"}]},
    {"name": "off", "active": false, "components": [{"type": "LoadProbe", "label": "off"}]}]})";
  ASSERT_NE(engine.Scenes().LoadFromText("Probe", text), nullptr);
  // Both objects get OnLoaded before either wakes, so Awake can count on the whole scene having
  // been read. The inactive one gets no Awake.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"on.OnLoaded", "off.OnLoaded", "on.Awake"}));
  Object* off = engine.FindObject("off");
  ASSERT_NE(off, nullptr);
  const auto* probe = off->GetComponent<LoadProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->seenAtLoad, "off") << "called after the fields were read";

  g_calls.clear();
  // The copy of an inactive object is inactive too, so OnLoaded is its one call-back. The label it
  // records shows that the copy's fields were filled by then.
  const Object* copy = engine.Instantiate(*off, nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"off.OnLoaded"}));
  const auto* copied = copy->GetComponent<LoadProbe>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->seenAtLoad, "off");
}

TEST_F(EngineTest, WorldTransformFollowsParents) {
  Object* p = engine.CreateObject("p");
  Object* c = engine.CreateObject("c", nullptr, p);
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalRotation(quat::Yaw(90));
  p->SetLocalScale({2, 2, 2});
  c->SetLocalPosition({0, 0, 1});
  // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 degrees to (2, 0,
  // 0), and moved by the parent's position to x = 12.
  const Vec3 w = c->Position();
  EXPECT_NEAR(w.x, 12.0f, 1e-5f);
  EXPECT_NEAR(w.z, 0.0f, 1e-5f);
  c->SetPosition({10, 5, 0});
  // The world position lies 5 above the parent, whose scale of 2 makes that 2.5 in local units.
  EXPECT_NEAR(c->LocalPosition().y, 2.5f, 1e-5f);
  // Re-parenting keeps the world pose.
  c->SetParent(nullptr);
  EXPECT_NEAR(c->Position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(quat::YawOf(c->Rotation()), 90.0f, 1e-3f);
}

TEST_F(EngineTest, RoutineFirstStepRunsInsideTheCall) {
  struct Stepper : Component {
    std::vector<int> steps;
    bool flag = false;
    Routine Run() {
      steps.push_back(1);
      co_await NextFrame();
      steps.push_back(2);
      co_await WaitUntil([this] { return flag; });
      steps.push_back(3);
      co_await Child();
      steps.push_back(5);
    }
    Routine Child() {
      co_await NextFrame();
      steps.push_back(4);
    }
  };
  Object* o = engine.CreateObject("o");
  auto* s = o->AddComponent<Stepper>();
  // Runs up to the first co_await before returning, so step 1 is recorded without an engine Step.
  s->StartRoutine(s->Run());
  EXPECT_EQ(s->steps, (std::vector<int>{1}));
  engine.Step(0.1f);
  EXPECT_EQ(s->steps, (std::vector<int>{1, 2}));
  engine.Step(0.1f);
  EXPECT_EQ(s->steps, (std::vector<int>{1, 2}));
  s->flag = true;
  // The condition now holds, so one Step records 3 and also enters Child, which stops at its own
  // NextFrame.
  engine.Step(0.1f);
  EXPECT_EQ(s->steps, (std::vector<int>{1, 2, 3}));
  // Child records 4 and ends, and Run goes on to 5 in the same Step. A finished routine leaves the
  // component's count.
  engine.Step(0.1f);
  EXPECT_EQ(s->steps, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(s->RoutineCount(), 0u);
}

TEST_F(EngineTest, RoutinesEndWithTheirOwnerOrWhenItIsSwitchedOff) {
  struct Counter : Component {
    // Points at a local of the test, so the count can still be read after the component is gone.
    int* count = nullptr;
    Routine Tick() {
      while (true) {
        ++*count;
        co_await NextFrame();
      }
    }
  };
  int count = 0;
  Object* o = engine.CreateObject("o");
  auto* c = o->AddComponent<Counter>();
  c->count = &count;
  c->StartRoutine(c->Tick());
  engine.Step(0.1f);
  // One count from the start of the routine and one from the Step.
  EXPECT_EQ(count, 2);
  o->SetActive(false);
  engine.Step(0.1f);
  EXPECT_EQ(count, 2);
  o->SetActive(true);
  // Switching the object on again does not bring the old routine back, so a new one is started. It
  // counts 3 here and 4 in the next Step; a surviving old routine would push the total higher.
  c->StartRoutine(c->Tick());
  o->Destroy();
  engine.Step(0.1f);  // runs once more this frame, then dies with the object
  engine.Step(0.1f);
  EXPECT_EQ(count, 4);
}

TEST_F(EngineTest, RoutineStartedInAnUpdateGoesOnInTheNextFrame) {
  struct Starter : Component {
    std::vector<std::uint64_t> resumedIn;
    bool started = false;
    void Update() override {
      if (started) return;
      started = true;
      StartRoutine(Run());
    }
    Routine Run() {
      co_await NextFrame();
      resumedIn.push_back(Engine::Current().FrameCount());
    }
  };
  auto* s = engine.CreateObject("s")->AddComponent<Starter>();
  engine.Step(0.1f);  // frame 1: Start, then the Update that starts the routine
  EXPECT_TRUE(s->resumedIn.empty());
  engine.Step(0.1f);
  // The first resume must be in frame 2. A routine begun during an Update that was also resumed
  // later in that frame would record 1.
  EXPECT_EQ(s->resumedIn, (std::vector<std::uint64_t>{2}));
}

TEST_F(EngineTest, WaitSecondsCountsFrameTime) {
  struct Waiter : Component {
    bool done = false;
    Routine Run() {
      co_await WaitSeconds(0.25f);
      done = true;
    }
  };
  auto* w = engine.CreateObject("w")->AddComponent<Waiter>();
  w->StartRoutine(w->Run());
  // Two steps add up to 0.2 s, short of the 0.25 s wait; the third brings it to 0.3 s.
  for (int i = 0; i < 2; ++i) engine.Step(0.1f);
  EXPECT_FALSE(w->done);
  engine.Step(0.1f);
  EXPECT_TRUE(w->done);
}

TEST_F(EngineTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  Recorder* root = Make("tmpl");
  Recorder* part = Make("part", &root->GetObject());
  Recorder* outside = Make("outside");
  root->target = &part->GetObject();  // inside the copied tree
  root->peer = outside;               // outside it
  root->value = 2.5f;
  part->GetObject().SetActive(false);
  g_calls.clear();

  Object* copy = engine.Instantiate(root->GetObject(), nullptr, {1, 2, 3}, quat::Identity());
  auto* r = copy->GetComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->value, 2.5f);
  EXPECT_EQ(r->label, "tmpl");
  ASSERT_TRUE(r->target);
  EXPECT_NE(r->target.Get(), &part->GetObject());
  // A reference into the copied tree is turned to the matching part of the copy, while peer, which
  // points outside the tree, keeps its original object.
  EXPECT_EQ(r->target->Parent(), copy);
  EXPECT_FALSE(r->target->ActiveSelf());
  EXPECT_EQ(r->peer.Get(), outside);
  EXPECT_NEAR(copy->Position().y, 2.0f, 1e-6f);
  // The copy woke inside the call; its inactive part did not.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"tmpl.Awake", "tmpl.OnEnable"}));
}

TEST_F(EngineTest, MethodsAreCalledByName) {
  struct Target : Component {
    std::string seen;
    void Methods(MethodVisitor& m) override {
      m("Ping", &Target::Ping);
      m("Count", &Target::Count);
      m("Say", &Target::Say);
    }
    void Ping() { seen += "ping;"; }
    void Count(int n) { seen += std::to_string(n) + ";"; }
    void Say(const std::string& s) { seen += s + ";"; }
  };
  auto* t = engine.CreateObject("t")->AddComponent<Target>();
  // One argument carries both an int and a string, and the parameter type of the method called
  // decides which is used: Count takes 3, Say takes "baa".
  MethodArgument arg;
  arg.intValue = 3;
  arg.stringValue = "baa";
  EXPECT_TRUE(CallMethod(*t, "Ping"));
  EXPECT_TRUE(CallMethod(*t, "Count", arg));
  EXPECT_TRUE(CallMethod(*t, "Say", arg));
  // An unknown name is reported by the return value and calls nothing, as the unchanged text in
  // seen confirms.
  EXPECT_FALSE(CallMethod(*t, "Nope"));
  EXPECT_EQ(t->seen, "ping;3;baa;");
}

TEST_F(EngineTest, FindObjectPrefersActiveObjects) {
  Object* off = engine.CreateObject("x");
  off->SetActive(false);
  // An inactive object is still found while no active one has the name. The active object made
  // next wins although it is the newer of the two.
  EXPECT_EQ(engine.FindObject("x"), off);
  Object* on = engine.CreateObject("x");
  EXPECT_EQ(engine.FindObject("x"), on);
}

}  // namespace
}  // namespace pasture
