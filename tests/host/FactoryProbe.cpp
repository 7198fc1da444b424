/*
 * Loads the plug-in binary from a VST3 bundle the way a host does, then either reads out what its
 * factory says about itself and its classes, or makes one chosen call and returns the result code.
 * Module owns the loaded library, the call to its entry point and the factory taken from it.
 * Instance is built on that factory and creates, initialises and connects the audio component and
 * the edit controller. readFactory and ask each make their own Module, so the library is loaded
 * and released once per query. Every failure comes back as an error string, never as an exception.
 */
#include "FactoryProbe.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

using namespace Steinberg;

namespace probe
{
    // Only the x86_64 folder of the bundle is looked in: Windows uses the .vst3 file there and
    // every other platform the .so.
    std::string moduleBinary (const std::string& bundle)
    {
       #if defined(_WIN32)
        return bundle + "/Contents/x86_64-win/Quorvel.vst3";
       #else
        return bundle + "/Contents/x86_64-linux/Quorvel.so";
       #endif
    }

    namespace
    {
        // The SDK's info structs hold fixed-size char arrays that need not end in a zero when
        // full, so strnlen stops at the array size; a 64-byte field with no zero gives all 64
        // characters.
        std::string text (const char* chars, size_t size)
        {
            return std::string (chars, strnlen (chars, size));
        }

        // The UTF-16 counterpart of text: it copies units up to the first zero or up to size,
        // whichever comes first.
        std::u16string text16 (const char16* chars, size_t size)
        {
            std::u16string result;
            for (size_t i = 0; i < size && chars[i] != 0; ++i)
                result.push_back ((char16_t) chars[i]);
            return result;
        }

        using GetFactoryProc = IPluginFactory* (PLUGIN_API*) ();

        // The module loaded, its entry point called and its factory taken, as a
        // host does; all of it undone, in the reverse order, on destruction.
        class Module
        {
        public:
            // Windows modules export InitDll and ExitDll, which take no arguments; elsewhere the
            // pair is ModuleEntry, which is given the library handle, and ModuleExit.
            explicit Module (const std::string& bundle)
            {
                const auto binary = moduleBinary (bundle);
               #if defined(_WIN32)
                handle = LoadLibraryA (binary.c_str());
                if (handle == nullptr)
                {
                    error = "LoadLibrary failed for " + binary;
                    return;
                }
                auto initDll = (bool (*) ()) GetProcAddress (handle, "InitDll");
                exitDll = (bool (*) ()) GetProcAddress (handle, "ExitDll");
                auto getFactory = (GetFactoryProc) GetProcAddress (handle, "GetPluginFactory");
                // exitDll is cleared so the destructor never calls an exit whose entry did not
                // succeed; the handle stays set and is still freed.
                if (initDll == nullptr || exitDll == nullptr || getFactory == nullptr || ! initDll())
                {
                    exitDll = nullptr;
                    error = "entry points missing or InitDll failed";
                    return;
                }
               #else
                // RTLD_NOW resolves every symbol at load time, so a missing one fails here and not
                // at its first call; RTLD_LOCAL keeps the module's symbols from libraries loaded
                // later.
                handle = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (handle == nullptr)
                {
                    error = std::string ("dlopen failed: ") + dlerror();
                    return;
                }
                auto moduleEntry = (bool (*) (void*)) dlsym (handle, "ModuleEntry");
                exitDll = (bool (*) ()) dlsym (handle, "ModuleExit");
                auto getFactory = (GetFactoryProc) dlsym (handle, "GetPluginFactory");
                if (moduleEntry == nullptr || exitDll == nullptr || getFactory == nullptr || ! moduleEntry (handle))
                {
                    exitDll = nullptr;
                    error = "entry points missing or ModuleEntry failed";
                    return;
                }
               #endif
                // The factory comes with a reference of its own, which the destructor gives back.
                factory = getFactory();
                if (factory == nullptr)
                    error = "GetPluginFactory returned null";
            }

            // The factory is released before the exit call, and the library is unloaded last,
            // because the factory's code lives in the library.
            ~Module()
            {
                if (factory != nullptr)
                    factory->release();
                if (exitDll != nullptr)
                    exitDll();
                if (handle != nullptr)
                {
                   #if defined(_WIN32)
                    FreeLibrary (handle);
                   #else
                    dlclose (handle);
                   #endif
                }
            }

            Module (const Module&) = delete;
            Module& operator= (const Module&) = delete;

            std::string error;  // empty when the factory was taken
            IPluginFactory* factory = nullptr;

        private:
           #if defined(_WIN32)
            HMODULE handle = nullptr;
           #else
            void* handle = nullptr;
           #endif
            // Set only once the entry call has succeeded, so a failed load never reaches the exit
            // function.
            bool (*exitDll) () = nullptr;
        };

        // An instance of the plug-in made as a host makes one: the audio component
        // and its edit controller created, initialised and connected to each other;
        // disconnected, terminated and released on destruction.
        struct Instance
        {
            // The first class whose category is the audio effect class becomes the component; the
            // loop stops as soon as one has been created.
            explicit Instance (IPluginFactory& factory)
            {
                for (int32 i = 0; i < factory.countClasses() && component == nullptr; ++i)
                {
                    PClassInfo info {};
                    if (factory.getClassInfo (i, &info) == kResultOk
                        && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                        component = create<Vst::IComponent> (factory, info.cid);
                }
                // Each is kept only once initialised, so that it is terminated.
                if (component != nullptr && component->initialize (nullptr) != kResultOk)
                    component = nullptr;
                if (component == nullptr)
                {
                    error = "no audio component, or it would not initialise";
                    return;
                }

                // The controller's class id comes from the component. If asking for it fails,
                // controller stays null and the error below is set.
                TUID controllerId {};
                if (component->getControllerClassId (controllerId) == kResultOk)
                    controller = create<Vst::IEditController> (factory, controllerId);
                if (controller != nullptr && controller->initialize (nullptr) != kResultOk)
                    controller = nullptr;
                if (controller == nullptr)
                {
                    error = "no edit controller, or it would not initialise";
                    return;
                }

                // Both objects are asked for IConnectionPoint and joined in both directions, as a
                // host joins them. If the connection fails only error is set: component and
                // controller stay initialised, so the destructor still terminates them.
                componentPoint = FUnknownPtr<Vst::IConnectionPoint> (component);
                controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (controller);
                if (componentPoint == nullptr || controllerPoint == nullptr
                    || componentPoint->connect (controllerPoint) != kResultOk
                    || controllerPoint->connect (componentPoint) != kResultOk)
                    error = "the component and its controller would not connect";
            }

            // Disconnects first, then terminates the controller before the component; after that
            // the IPtr members release their references in reverse declaration order.
            ~Instance()
            {
                // The disconnect runs only when both connection points were obtained.
                if (componentPoint != nullptr && controllerPoint != nullptr)
                {
                    componentPoint->disconnect (controllerPoint);
                    controllerPoint->disconnect (componentPoint);
                }
                if (controller != nullptr)
                    controller->terminate();
                if (component != nullptr)
                    component->terminate();
            }

            // createInstance hands back an object that already holds a reference; owned adopts it
            // without adding a second, so the IPtr's release balances it. On failure an empty
            // pointer is returned.
            template <typename Interface>
            static IPtr<Interface> create (IPluginFactory& factory, const TUID cid)
            {
                Interface* object = nullptr;
                if (factory.createInstance (cid, Interface::iid, (void**) &object) != kResultOk)
                    return {};
                return owned (object);
            }

            std::string error;  // empty when both were made and connected
            IPtr<Vst::IComponent> component;  // initialised
            IPtr<Vst::IEditController> controller;  // initialised
            IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;
        };
    }

    Factory readFactory (const std::string& bundle)
    {
        Factory result;
        Module module (bundle);
        if (! module.error.empty())
        {
            result.error = module.error;
            return result;
        }

        IPluginFactory* factory = module.factory;
        PFactoryInfo info {};
        // The result of getFactoryInfo is ignored. info is zero-initialised, so a failing call
        // leaves empty strings and zero flags.
        factory->getFactoryInfo (&info);
        result.vendor = text (info.vendor, sizeof (info.vendor));
        result.url = text (info.url, sizeof (info.url));
        result.email = text (info.email, sizeof (info.email));
        result.flags = info.flags;

        // The newer factory interfaces are optional; each pointer is null when the factory does
        // not support that interface.
        FUnknownPtr<IPluginFactory2> factory2 (factory);
        FUnknownPtr<IPluginFactory3> factory3 (factory);

        const int32 count = factory->countClasses();
        for (int32 i = 0; i < count; ++i)
        {
            ClassInfo c;
            // PClassInfo2 carries everything PClassInfo does and more. Without IPluginFactory2
            // only cid, cardinality, category and name are filled, and the other fields keep their
            // defaults.
            if (factory2 != nullptr)
            {
                PClassInfo2 info2 {};
                factory2->getClassInfo2 (i, &info2);
                // A class id is a 16-byte TUID, copied raw.
                std::memcpy (c.cid.data(), info2.cid, 16);
                c.cardinality = info2.cardinality;
                c.category = text (info2.category, sizeof (info2.category));
                c.name = text (info2.name, sizeof (info2.name));
                c.classFlags = info2.classFlags;
                c.subCategories = text (info2.subCategories, sizeof (info2.subCategories));
                c.vendor = text (info2.vendor, sizeof (info2.vendor));
                c.version = text (info2.version, sizeof (info2.version));
                c.sdkVersion = text (info2.sdkVersion, sizeof (info2.sdkVersion));
            }
            else
            {
                PClassInfo info1 {};
                factory->getClassInfo (i, &info1);
                std::memcpy (c.cid.data(), info1.cid, 16);
                c.cardinality = info1.cardinality;
                c.category = text (info1.category, sizeof (info1.category));
                c.name = text (info1.name, sizeof (info1.name));
            }

            if (factory3 != nullptr)
            {
                PClassInfoW infoW {};
                factory3->getClassInfoUnicode (i, &infoW);
                // The size passed is a count of char16 units, not bytes, because text16 counts
                // units.
                c.unicodeName = text16 (infoW.name, sizeof (infoW.name) / sizeof (infoW.name[0]));
            }

            result.classes.push_back (c);
        }
        return result;
    }

    namespace
    {
        // What call (target) returns, target being the object's Interface; an
        // error if the object has none.
        template <typename Interface, typename Function>
        Answer askOf (FUnknown* object, const char* interfaceName, Function&& call)
        {
            // Queries the object for Interface; the call runs only when the object has it,
            // otherwise answer carries the error and result keeps its default.
            Answer answer;
            FUnknownPtr<Interface> target (object);
            if (target == nullptr)
                answer.error = std::string ("no ") + interfaceName;
            else
                answer.result = call (*target);
            return answer;
        }
    }

    // Makes the single call named by call against a freshly loaded module. argument is the class
    // index, the parameter index or the bus count, depending on the call.
    Answer ask (const std::string& bundle, Call call, int32 argument)
    {
        Module module (bundle);
        if (! module.error.empty())
            return { module.error };

        IPluginFactory* factory = module.factory;
        switch (call)
        {
            case Call::classInfo:
                return askOf<IPluginFactory> (factory, "IPluginFactory", [&] (IPluginFactory& target)
                {
                    PClassInfo info {};
                    return target.getClassInfo (argument, &info);
                });
            case Call::classInfo2:
                return askOf<IPluginFactory2> (factory, "IPluginFactory2", [&] (IPluginFactory2& target)
                {
                    PClassInfo2 info {};
                    return target.getClassInfo2 (argument, &info);
                });
            case Call::classInfoUnicode:
                return askOf<IPluginFactory3> (factory, "IPluginFactory3", [&] (IPluginFactory3& target)
                {
                    PClassInfoW info {};
                    return target.getClassInfoUnicode (argument, &info);
                });
            case Call::parameterInfo:
            {
                // The Instance lives inside the braces of its case, so it is terminated and
                // released before the Module that owns the factory unloads the library.
                Instance instance (*factory);
                if (! instance.error.empty())
                    return { instance.error };
                return askOf<Vst::IEditController> (instance.controller, "IEditController", [&] (Vst::IEditController& target)
                {
                    Vst::ParameterInfo info {};
                    return target.getParameterInfo (argument, info);
                });
            }
            case Call::busArrangements:
            {
                Instance instance (*factory);
                if (! instance.error.empty())
                    return { instance.error };
                return askOf<Vst::IAudioProcessor> (instance.component, "IAudioProcessor", [&] (Vst::IAudioProcessor& target)
                {
                    // argument stereo buses are offered for the inputs and the same number for the
                    // outputs; with 2 the call gets two stereo inputs and two stereo outputs.
                    // std::max keeps the vector's size from going negative, while the argument
                    // itself is passed on unchanged.
                    std::vector<Vst::SpeakerArrangement> buses ((size_t) std::max (argument, 0), Vst::SpeakerArr::kStereo);
                    return target.setBusArrangements (buses.data(), argument, buses.data(), argument);
                });
            }
        }
        // Reached only for a Call value that matches none of the cases.
        return { "no such call" };
    }

    std::string resultName (int32 result)
    {
        // On Windows these are COM's HRESULTs, elsewhere small numbers; kResultTrue
        // is kResultOk on both.
        const std::pair<tresult, const char*> names[] = {
            { kResultOk, "kResultOk" },
            { kResultFalse, "kResultFalse" },
            { kInvalidArgument, "kInvalidArgument" },
            { kNotImplemented, "kNotImplemented" },
            { kInternalError, "kInternalError" },
            { kNotInitialized, "kNotInitialized" },
            { kOutOfMemory, "kOutOfMemory" },
            { kNoInterface, "kNoInterface" },
        };
        // The first entry whose value equals result gives the name; a code not in the table, such
        // as 42, gives "an unknown result 42".
        for (const auto& [value, name] : names)
            if (value == result)
                return name;
        return "an unknown result " + std::to_string (result);
    }
}
