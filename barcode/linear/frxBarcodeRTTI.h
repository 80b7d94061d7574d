#pragma once
// Announces the linear element to the designer and the report scripts.
class ObjectRegistry;
class ScriptRegistry;

void RegisterLinearBarcode(ObjectRegistry& objects);
void UnregisterLinearBarcode(ObjectRegistry& objects);
void RegisterLinearBarcodeScript(ScriptRegistry& script);
