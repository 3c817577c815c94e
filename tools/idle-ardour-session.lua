-- A headless Ardour session left alone, for tools/measure-idle-cpu.sh: a new session with a MIDI bus
-- that holds the plug-in (or without one, for Ardour's own share), kept open for a while.
--
--   ardour7-lua tools/idle-ardour-session.lua SESSION_DIR PLUGIN_TYPE PLUGIN_ID SECONDS
--
-- PLUGIN_TYPE is "VST3", "LV2" or "none" (no bus; PLUGIN_ID is ignored: Ardour 7.3 ends with a
-- segmentation fault when asked for a MIDI bus without an instrument). Prints "ready" once the
-- session is set up, then waits; Ardour's engine and the plug-in's threads run meanwhile.

local session_dir, plugin_type, plugin_id, seconds = arg[1], arg[2], arg[3], tonumber (arg[4])

if not session_dir or not plugin_type or not seconds then
	print ("usage: ardour7-lua idle-ardour-session.lua SESSION_DIR VST3|LV2|none PLUGIN_ID SECONDS")
	os.exit (2)
end

if not create_session (session_dir, "idle", 48000) then
	print ("cannot create the session " .. session_dir)
	os.exit (1)
end

if plugin_type ~= "none" then
	local info = ARDOUR.LuaAPI.new_plugin_info (plugin_id, ARDOUR.PluginType[plugin_type])
	if info:isnil () then
		print ("Ardour cannot find the " .. plugin_type .. " plug-in " .. plugin_id)
		os.exit (1)
	end

	local routes = Session:new_midi_route (nil, 1, "Cues", false, info, nil,
	                                       ARDOUR.PresentationInfo.Flag.MidiBus, ARDOUR.PresentationInfo.max_order)
	if routes:size () ~= 1 or routes:front ():nth_plugin (0):isnil () then
		print ("cannot add the bus")
		os.exit (1)
	end
end

print ("ready")
io.stdout:flush ()
ARDOUR.LuaAPI.usleep (math.floor (seconds * 1000000))
close_session ()
