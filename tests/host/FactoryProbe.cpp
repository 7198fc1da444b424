#include "FactoryProbe.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <cstring>

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

using namespace Steinberg;

namespace probe
{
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
        std::string text (const char* chars, size_t size)
        {
            return std::string (chars, strnlen (chars, size));
        }

        std::u16string text16 (const char16* chars, size_t size)
        {
            std::u16string result;
            for (size_t i = 0; i < size && chars[i] != 0; ++i)
                result.push_back ((char16_t) chars[i]);
            return result;
        }

        using GetFactoryProc = IPluginFactory* (PLUGIN_API*) ();
    }

    Factory readFactory (const std::string& bundle)
    {
        Factory result;
        const auto binary = moduleBinary (bundle);

       #if defined(_WIN32)
        HMODULE module = LoadLibraryA (binary.c_str());
        if (module == nullptr)
        {
            result.error = "LoadLibrary failed for " + binary;
            return result;
        }
        auto initDll = (bool (*) ()) GetProcAddress (module, "InitDll");
        auto exitDll = (bool (*) ()) GetProcAddress (module, "ExitDll");
        auto getFactory = (GetFactoryProc) GetProcAddress (module, "GetPluginFactory");
        if (initDll == nullptr || exitDll == nullptr || getFactory == nullptr || ! initDll())
        {
            result.error = "entry points missing or InitDll failed";
            return result;
        }
       #else
        void* module = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            result.error = std::string ("dlopen failed: ") + dlerror();
            return result;
        }
        auto moduleEntry = (bool (*) (void*)) dlsym (module, "ModuleEntry");
        auto moduleExit = (bool (*) ()) dlsym (module, "ModuleExit");
        auto getFactory = (GetFactoryProc) dlsym (module, "GetPluginFactory");
        if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr || ! moduleEntry (module))
        {
            result.error = "entry points missing or ModuleEntry failed";
            return result;
        }
       #endif

        if (IPluginFactory* factory = getFactory())
        {
            PFactoryInfo info {};
            factory->getFactoryInfo (&info);
            result.vendor = text (info.vendor, sizeof (info.vendor));
            result.url = text (info.url, sizeof (info.url));
            result.email = text (info.email, sizeof (info.email));
            result.flags = info.flags;

            IPluginFactory2* factory2 = nullptr;
            IPluginFactory3* factory3 = nullptr;
            factory->queryInterface (IPluginFactory2::iid, (void**) &factory2);
            factory->queryInterface (IPluginFactory3::iid, (void**) &factory3);

            const int32 count = factory->countClasses();
            for (int32 i = 0; i < count; ++i)
            {
                ClassInfo c;
                if (factory2 != nullptr)
                {
                    PClassInfo2 info2 {};
                    factory2->getClassInfo2 (i, &info2);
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
                    c.unicodeName = text16 (infoW.name, sizeof (infoW.name) / sizeof (infoW.name[0]));
                }

                result.classes.push_back (c);
            }

            if (factory3 != nullptr) factory3->release();
            if (factory2 != nullptr) factory2->release();
            factory->release();
        }
        else
        {
            result.error = "GetPluginFactory returned null";
        }

       #if defined(_WIN32)
        exitDll();
        FreeLibrary (module);
       #else
        moduleExit();
        dlclose (module);
       #endif
        return result;
    }
}
