/*
 * Tests the registry in four groups. The first checks the hash that gives each class its type
 * code, and that the visualizer catalog and the engine classes all get distinct, usable codes. The
 * second checks the registration order and output, and how messages are built from frames,
 * including a generic frame that becomes the class it names. The third checks that two names
 * sharing a code stop the program. Dispatch tests use the process-wide registry, where a typed
 * callback takes messages of a registered probe class in place of their own handler.
 */
#include "net/ManagerSerializableNetMsgMap.h"

#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsg.h"
#include "net/NetMsgCreateWOReply.h"
#include "net/NetMsgGeneric.h"
#include "net/NetMsgRegistrationList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using ::testing::HasSubstr;

// Checked at compile time, so computeNetMsgID can be evaluated in a constant expression.
static_assert(computeNetMsgID("NetMsgAntGsOffset") == 0xDF5721DFu, "the type code is usable as a constant");

// The visualizer's catalog of scenario messages, in its registration order.
constexpr std::array<const char*, 65> CatalogClassNames{
    "NetMsgCounterpoise", "NetMsgMagVar", "NetMsgVuGSAntennaPositions",
    "NetMsgAddFlightPathSegment", "NetMsgAntGsArrayRotationDeg", "NetMsgAntGsElementPositions",
    "NetMsgAntGsGlidePathAngle", "NetMsgAntGsOffset", "NetMsgAntGsSetback",
    "NetMsgAntLocArrayRot", "NetMsgAntLocElementPositions", "NetMsgAntLocMainHeight",
    "NetMsgAntLocOffset", "NetMsgAntLocSetback", "NetMsgAntVORState",
    "NetMsgAppendEditableWOPolyline", "NetMsgCaptureScreenshot", "NetMsgClearEditableWOPolyline",
    "NetMsgClearFlightPathReflections", "NetMsgClearFlightPathSegments", "NetMsgCreateRawWO",
    "NetMsgCreateRawWOPolyLine", "NetMsgCurrentScattererSelected", "NetMsgDMEPosition",
    "NetMsgEditorGainFocus", "NetMsgEditorLostFocus", "NetMsgEditorScattererModeSwitched",
    "NetMsgEditorWindowClosed", "NetMsgEditorWindowOpened", "NetMsgGetFlightPathVisibility",
    "NetMsgIterationPositions", "NetMsgMainGainFocus", "NetMsgMainLostFocus",
    "NetMsgMoveCameraToEditableWOSubFace", "NetMsgMoveCameraToWOviaSLERP", "NetMsgPravikRequestWOListing",
    "NetMsgPravikRequestWOListingReply", "NetMsgVuGSInit", "NetMsgVuGSTerrain2D",
    "NetMsgVuGSTerrain3D", "NetMsgOnSave", "NetMsgOrthographicProjection",
    "NetMsgPerspectiveProjection", "NetMsgReplyGetFlightPathVisibility", "NetMsgRotateCameraToEditableWOSubFace",
    "NetMsgRotateCameraToLookAtWOviaSLERP", "NetMsgRunwayHeading", "NetMsgRunwayLength",
    "NetMsgRunwayWidth", "NetMsgScattererNormals", "NetMsgSetCrsCourseWidth",
    "NetMsgSetModelType", "NetMsgSetPlaneOrigin", "NetMsgSetPlaneScale",
    "NetMsgSetPlaneTexture", "NetMsgSetSweepRaysReflectionLimit", "NetMsgSweepFlightPathReflections",
    "NetMsgSwitchCameraMode", "NetMsgToggleFlightPathVisibility", "NetMsgUnobstructedRays",
    "NetMsgUpdateEditableWO", "NetMsgUpdateInWorldScatterers", "NetMsgUpdateInWorldScatterersAndVORGroundPlanes",
    "NetMsgUpdateInWorldScatterersPolyline", "NetMsgUpdateUnit",
};
// The names registerNetMsgClasses adds after the catalog; NetMsgGeneric comes last, although the
// constructor has already registered it.
constexpr std::array<const char*, 5> EngineClassNames{"NetMsg", "NetMsgCreateWO", "NetMsgShutdownInstance",
                                                      "NetMsgCreateWOReply", "NetMsgGeneric"};

// The exact line registerNetMsgType_impl prints for a new name, with the code in decimal.
std::string registrationLine(const std::string& name, std::uint32_t id)
{
    return "ManagerSerializableNetMsgMap - New Registered '" + name + "' '" + std::to_string(id) + "'\n";
}

TEST(NetMsgTypeCode, FollowsTheSignedByteHashOfTheClassName)
{
    const struct
    {
        std::string name;
        NetMsgID expected;
    } cases[] = {
        {"NetMsgGeneric", 1},
        {"NetMsgAntGsOffset", 0xDF5721DF},
        {"", 0x811C9DC5},
        {"\xE9", 0xEBF38B44}, // plain FNV-1a of the byte 0xE9 would differ
        {"NetMsg", 0x9FDF6189},
        {"NetMsgCreateWO", 0xA9CC57BF},
        {"NetMsgShutdownInstance", 0xAC315EDC},
        {"NetMsgCreateWOReply", 0xB7A09279},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManagerSerializableNetMsgMap::computeNetMsgID(c.name), c.expected) << c.name;
}

TEST(NetMsgRegistry, EngineAndCatalogNamesDoNotCollide)
{
    ManagerSerializableNetMsgMap registry;
    std::vector<std::string> names(CatalogClassNames.begin(), CatalogClassNames.end());
    names.insert(names.end(), EngineClassNames.begin(), EngineClassNames.end());
    ::testing::internal::CaptureStdout();
    // Registration lines are captured and thrown away; only the tables are checked below.
    for (const std::string& name : names)
        registry.registerNetMsgType_impl(name, &NetMsg::New); // a collision would abort here
    ::testing::internal::GetCapturedStdout();

    std::set<NetMsgID> codes;
    for (const std::string& name : names)
    {
        const NetMsgID id = registry.getNetMsgIDFromClassName_impl(name);
        EXPECT_EQ(id, computeNetMsgID(name)) << name;
        EXPECT_TRUE(registry.isRegistered_impl(id)) << name;
        // Only NetMsgGeneric may have the generic code, and no name may get 0, the value for
        // unknown names.
        EXPECT_TRUE(name == "NetMsgGeneric" || (id != 0 && id != NetMsgGenericID)) << name;
        codes.insert(id);
    }
    // A smaller set would mean two of the 70 names share a code.
    EXPECT_EQ(codes.size(), names.size());
}

TEST(NetMsgRegistry, RegistersTheCatalogThenTheEngineFromOneList)
{
    static constexpr std::array<NetMsgRegistration, 2> catalog{
        NetMsgRegistration{"NetMsgCounterpoise", &NetMsg::New},
        NetMsgRegistration{"NetMsgMagVar", &NetMsg::New},
    };
    ::testing::internal::CaptureStdout();
    {
        ManagerSerializableNetMsgMap registry;
        // The registry lives only in this block, so its destructor's shutdown line falls inside
        // the capture.
        registerNetMsgClasses(registry, catalog);
    }
    // Traced order: the constructor's Init line and NetMsgGeneric, then the two catalog classes,
    // then the engine classes, then the notice for NetMsgGeneric registered a second time, then
    // shutdown.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ManagerSerializableNetMsgMap::ManagerSerializableNetMsgMap -- Init...\n" +
                  registrationLine("NetMsgGeneric", 1) +
                  registrationLine("NetMsgCounterpoise", computeNetMsgID("NetMsgCounterpoise")) +
                  registrationLine("NetMsgMagVar", computeNetMsgID("NetMsgMagVar")) +
                  registrationLine("NetMsg", 0x9FDF6189) +
                  registrationLine("NetMsgCreateWO", 0xA9CC57BF) +
                  registrationLine("NetMsgShutdownInstance", 0xAC315EDC) +
                  registrationLine("NetMsgCreateWOReply", 0xB7A09279) +
                  "ManagerSerializableNetMsgMap - Already Registered 'NetMsgGeneric' '1'\n"
                  "Inside Kelm::ManagerSerializableNetMsgMap::shutdownManager()...\n");
}

class NetMsgRegistryCreation : public ::testing::Test
{
protected:
    NetMsgRegistryCreation()
    {
        ::testing::internal::CaptureStdout();
        registry = std::make_unique<ManagerSerializableNetMsgMap>();
        // An empty catalog leaves only the engine classes, and the output of construction and
        // registration is discarded.
        registerNetMsgClasses(*registry, {});
        ::testing::internal::GetCapturedStdout();
    }

    // The payload after an 8-byte header, wrapped as a receiver wraps it.
    std::unique_ptr<NetMsg> createFromFrame(const NetMessengerStreamBuffer& frame)
    {
        // The payload is the bytes written after the 8-byte header; it is kept in a member, not a
        // local.
        payload.assign(frame.getData() + 8, frame.getData() + frame.getBytesProcessed());
        NetMessengerStreamBuffer in(payload.data(), payload.size(), false);
        std::uint32_t id = 0;
        // A view of the first four header bytes only, from which the type code is read.
        NetMessengerStreamBuffer header(const_cast<unsigned char*>(frame.getData()), 4, false);
        header >> id;
        return registry->createInstance_impl(id, in);
    }

    std::unique_ptr<ManagerSerializableNetMsgMap> registry;
    std::vector<unsigned char> payload;
};

TEST_F(NetMsgRegistryCreation, SecondRegistrationKeepsTheFirstFactory)
{
    ::testing::internal::CaptureStdout();
    // The second factory is ignored: the notice is printed and the code still makes
    // NetMsgCreateWOReply below.
    registry->registerNetMsgType_impl("NetMsgCreateWOReply", &NetMsg::New);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ManagerSerializableNetMsgMap - Already Registered 'NetMsgCreateWOReply' '" +
                  std::to_string(0xB7A09279u) + "'\n");
    NetMessengerStreamBuffer empty(nullptr, 0, false);
    const auto msg = registry->createInstance_impl(0xB7A09279, empty);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->getClassName(), "NetMsgCreateWOReply");
}

TEST_F(NetMsgRegistryCreation, UnknownTypeCodeGivesNullAndPrintsNothing)
{
    NetMessengerStreamBuffer empty(nullptr, 0, false);
    ::testing::internal::CaptureStdout();
    // Both the failed creation and the lookup print nothing.
    EXPECT_EQ(registry->createInstance_impl(12345, empty), nullptr);
    EXPECT_FALSE(registry->isRegistered_impl(12345));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(NetMsgRegistryCreation, GenericFrameBecomesTheClassItNames)
{
    NetMessengerStreamBuffer frame(true, 16384);
    // The first two words are the header: type code 1 and a length that finalizeHeader fills in.
    // The expected bytes show a length of 24: the 19-character name plus its terminator is 20, and
    // the trailing 7 adds 4.
    frame << std::uint32_t{1} << std::uint32_t{1} << std::string("NetMsgCreateWOReply") << std::uint32_t{7};
    frame.finalizeHeader();
    EXPECT_THAT(std::vector<unsigned char>(frame.getData(), frame.getData() + 8),
                ::testing::ElementsAre(0, 0, 0, 1, 0, 0, 0, 0x18));

    // Code 1 selects the generic factory, which reads the name; the named class then reads 7 from
    // the same payload.
    const auto msg = createFromFrame(frame);
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->getClassName(), "NetMsgCreateWOReply");
    EXPECT_EQ(static_cast<NetMsgCreateWOReply&>(*msg).getWOID(), 7u);
}

// A generic frame that names itself is refused like one naming no class: it
// would otherwise arrive as a generic message that no handler can take.
TEST_F(NetMsgRegistryCreation, GenericFrameNamingAnUnknownClassOrItselfGivesNull)
{
    // NetMsgGeneric is known but has the generic code, so convertGeneric refuses it just as it
    // refuses an unknown name.
    for (const std::string name : {"NetMsgNobody", "NetMsgGeneric"})
    {
        NetMessengerStreamBuffer frame(true, 64);
        // The trailing string is never read, since conversion fails first.
        frame << std::uint32_t{1} << std::uint32_t{1} << name << std::string("NetMsg");
        frame.finalizeHeader();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(createFromFrame(frame), nullptr) << name;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Invalid NetMsgGeneric key '" + name + "'. The first param of a\n"
                  " generic message must be a c string equal to a valid NetMsg subclass...\n");
    }
}

TEST(NetMsgRegistryDeathTest, TwoNamesWithOneTypeCodeStopTheProgram)
{
    // Found by search: two names whose hashes agree.
    const std::string first = "NetMsgProbe1122789";
    const std::string second = "NetMsgProbe1339192";
    // Guards that the names still share a code; otherwise the block below would not die.
    ASSERT_EQ(computeNetMsgID(first), computeNetMsgID(second));
    // The block runs in a child process whose stderr is matched. Pointing cout at cerr makes the
    // printed lines count, and reading stdin from /dev/null lets cin.get() return at end of input
    // instead of waiting. The pattern follows the order: collision header, both names, the ENTER
    // prompt, then the warning printed before abort.
    EXPECT_DEATH(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            [[maybe_unused]] FILE* noInput = std::freopen("/dev/null", "r", stdin);
            ManagerSerializableNetMsgMap registry;
            registry.registerNetMsgType_impl(first, &NetMsg::New);
            registry.registerNetMsgType_impl(second, &NetMsg::New);
        },
        "A COLLISION for NetMsgIDs exists(.|\n)*Hash Collision Exists between NetMsg 'NetMsgProbe1122789' and "
        "'NetMsgProbe1339192'(.|\n)*Press ENTER to continue\\.(.|\n)*NetMsg 'NetMsgProbe1339192' will not "
        "function");
}

// A message class of this test, registered in the process-wide registry.
class NetMsgDispatchProbe : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgDispatchProbe";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf)
    {
        return newNetMsgFromStream<NetMsgDispatchProbe>(buf);
    }
    explicit NetMsgDispatchProbe(int tag = 0, std::vector<std::string>* log = nullptr) : tag(tag), log(log) {}
    // Logging on destruction shows when dispatch frees the message; nothing is logged when log is
    // null.
    ~NetMsgDispatchProbe() override { note("deleted " + std::to_string(tag)); }
    std::string getClassName() const override { return std::string(ClassName); }
    void onMessageArrived() override { note("handled " + std::to_string(tag)); }

    int tag;

private:
    void note(const std::string& what) const
    {
        if (log)
            log->push_back(what);
    }
    std::vector<std::string>* log;
};

// Not registered: its type code is 0.
class NetMsgUnregisteredProbe : public NetMsgDispatchProbe
{
public:
    using NetMsgDispatchProbe::NetMsgDispatchProbe;
    // Its name is never registered, so lookups by its code find neither a factory nor a callback.
    std::string getClassName() const override { return "NetMsgUnregisteredProbe"; }
};

class NetMsgDispatch : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Registered once per suite in the process-wide registry and not removed afterwards.
        ManagerSerializableNetMsgMap::registerNetMsgType(std::string(NetMsgDispatchProbe::ClassName),
                                                         &NetMsgDispatchProbe::New);
    }
    ~NetMsgDispatch() override
    {
        // Both owners are withdrawn so no callback outlives the fixture whose this and log its
        // lambda captures.
        ManagerSerializableNetMsgMap::withdraw_NetMsg_user_defined_callbacks(&owner);
        ManagerSerializableNetMsgMap::withdraw_NetMsg_user_defined_callbacks(&otherOwner);
    }

    std::unique_ptr<NetMsg> probe(int tag) { return std::make_unique<NetMsgDispatchProbe>(tag, &log); }

    void registerCallback(const void* who, const std::string& label)
    {
        ManagerSerializableNetMsgMap::registerTypedCallback<NetMsgDispatchProbe>(
            [this, label](std::unique_ptr<NetMsgDispatchProbe> msg) {
                // The callback owns msg, so "deleted" follows this line in the log once the lambda
                // returns.
                log.push_back(label + " got " + std::to_string(msg->tag));
            },
            who);
    }

    std::vector<std::string> log;
    int owner = 0;
    int otherOwner = 0;
};

TEST_F(NetMsgDispatch, WithoutCallbackTheMessageHandlesItselfAndIsDeleted)
{
    auto msg = probe(1);
    EXPECT_TRUE(ManagerSerializableNetMsgMap::dispatchNetMsg(msg));
    EXPECT_EQ(msg, nullptr);
    EXPECT_THAT(log, ::testing::ElementsAre("handled 1", "deleted 1"));
}

TEST_F(NetMsgDispatch, UnregisteredClassReportsZeroAndHandlesItself)
{
    registerCallback(&owner, "callback");
    std::unique_ptr<NetMsg> msg = std::make_unique<NetMsgUnregisteredProbe>(2, &log);
    // The callback registered above is keyed by the probe class's code, so a message reporting 0
    // bypasses it.
    EXPECT_EQ(msg->getNetMsgID(), 0u);
    ManagerSerializableNetMsgMap::dispatchNetMsg(msg);
    EXPECT_THAT(log, ::testing::ElementsAre("handled 2", "deleted 2"));
}

TEST_F(NetMsgDispatch, CallbackTakesTheMessageInsteadOfItsHandler)
{
    registerCallback(&owner, "callback");
    auto msg = probe(3);
    EXPECT_TRUE(ManagerSerializableNetMsgMap::dispatchNetMsg(msg));
    EXPECT_EQ(msg, nullptr);
    EXPECT_THAT(log, ::testing::ElementsAre("callback got 3", "deleted 3"));
}

TEST_F(NetMsgDispatch, CallbackMayKeepTheMessage)
{
    std::unique_ptr<NetMsgDispatchProbe> kept;
    ManagerSerializableNetMsgMap::registerTypedCallback<NetMsgDispatchProbe>(
        [&kept](std::unique_ptr<NetMsgDispatchProbe> msg) { kept = std::move(msg); }, &owner);
    auto msg = probe(4);
    ManagerSerializableNetMsgMap::dispatchNetMsg(msg);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->tag, 4);
    // kept still holds the message here; it is deleted only when kept is destroyed at the end of
    // the test.
    EXPECT_TRUE(log.empty());
}

TEST_F(NetMsgDispatch, SecondCallbackForAClassPrintsTheNoticeAndTakesOver)
{
    registerCallback(&owner, "first");
    ::testing::internal::CaptureStdout();
    registerCallback(&owner, "second");
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // The text in the middle comes from netLinkWhere, so only the start and the end are compared.
    EXPECT_THAT(printed, ::testing::StartsWith("\n***NOTICE: "));
    EXPECT_THAT(printed, ::testing::EndsWith(": A NetMsgT callback for " +
                                             std::to_string(computeNetMsgID("NetMsgDispatchProbe")) +
                                             " (NetMsgDispatchProbe) has already been established... "
                                             "Overwriting...\n\n"));
    auto msg = probe(5);
    ManagerSerializableNetMsgMap::dispatchNetMsg(msg);
    EXPECT_THAT(log, ::testing::ElementsAre("second got 5", "deleted 5"));
}

TEST_F(NetMsgDispatch, RecordWithoutCallableWarnsAndLeavesTheMessageWithTheCaller)
{
    callback_NetMsgT_erased record = callback_NetMsgT_erased::create<NetMsgDispatchProbe>(nullptr, &owner);
    // Dropping the callable leaves a record under the probe's code with nothing to invoke.
    record.callback.reset();
    ManagerSerializableNetMsgMap::register_NetMsg_to_user_defined_callback(std::move(record));
    auto msg = probe(6);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(ManagerSerializableNetMsgMap::dispatchNetMsg(msg));
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                HasSubstr(": user_defined_callback invocation returned false -- unusual situation,\nNetMsg perhaps "
                          "was not fully processed in the callback...\n"));
    // The message is left with the caller, neither handled nor deleted, and is freed at the end of
    // the test.
    EXPECT_NE(msg, nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(NetMsgDispatch, WithdrawingRemovesOnlyThatOwnersCallbacks)
{
    registerCallback(&owner, "mine");
    // Withdrawing an owner with nothing registered removes nothing, so probe 7 still reaches the
    // callback.
    ManagerSerializableNetMsgMap::withdraw_NetMsg_user_defined_callbacks(&otherOwner);
    auto first = probe(7);
    ManagerSerializableNetMsgMap::dispatchNetMsg(first);

    ManagerSerializableNetMsgMap::withdraw_NetMsg_user_defined_callbacks(&owner);
    auto second = probe(8);
    ManagerSerializableNetMsgMap::dispatchNetMsg(second);
    // 7 goes to the callback and is deleted after it; once its owner withdraws, 8 handles itself.
    EXPECT_THAT(log, ::testing::ElementsAre("mine got 7", "deleted 7", "handled 8", "deleted 8"));
}

} // namespace
} // namespace Kelm
