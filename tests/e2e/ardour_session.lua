-- Builds an Ardour session for the end-to-end test and, depending on the mode, either saves it
-- with the plug-in on a MIDI bus (so the driver can take the bus as a route template) or rebuilds it
-- from that template and renders it offline.
--
-- Run by ardour_e2e.py through `ardour7-lua ardour_session.lua CONFIG.lua`. CONFIG.lua returns a
-- table:
--   mode            "template" or "render"
--   session_dir     absolute folder for the new session (must not exist)
--   session_name
--   rate            session sample rate in Hz
--   bars            number of bars of the project (positions of bars 1 .. bars + 1 are printed)
--   changes         list of { bar = n, bpm = x } and { bar = n, num = a, den = b }, ascending by bar;
--                   bar 1 must carry both a tempo and a meter
--   bus_name        name of the bus that holds the plug-in
--   plugin_type     "VST3" or "LV2"                      (template mode)
--   plugin_id       plug-in name (VST3) or URI (LV2)      (template mode)
--   route_template  absolute path of the route template   (render mode)
--   export_preset   id of the export preset to use        (render mode)
--   export_folder   absolute folder holding an existing folder for each export (render mode)
--   exports         list of { name = export name, start = first sample, length = samples }, each
--                   exported into export_folder/name (render mode)
--   settle_seconds  time given to the restored plug-in before the export starts (render mode)
--
-- Everything the driver parses is printed on lines starting with "CW-".

local cfg = dofile (arg[1])

local function fail (message)
	print ("CW-ERROR " .. message)
	io.stdout:flush ()
	os.exit (2)
end

if not create_session (cfg.session_dir, cfg.session_name, cfg.rate) then
	fail ("cannot create session " .. cfg.session_dir)
end

----------------------------------------------------------------------------------------------------
-- Tempo map. Changes sit on bar starts; their positions are given to Ardour in beat time (ticks),
-- counted from the bar lengths of the meters before them, and then read back through Ardour's
-- own BBT lookup so that a misplaced change cannot go unnoticed.

local ticks_per_quarter = Temporal.ticks_per_beat

local function quarter_ticks_per_bar (num, den)
	return math.floor (ticks_per_quarter * num * 4 / den + 0.5)
end

local tm = Temporal.TempoMap.fetch_writable ()
local num, den = 4, 4
local bar, ticks = 1, 0

for _, c in ipairs (cfg.changes) do
	while bar < c.bar do
		ticks = ticks + quarter_ticks_per_bar (num, den)
		bar = bar + 1
	end
	local at = Temporal.timepos_t.from_ticks (ticks)
	if c.num then
		num, den = c.num, c.den
		tm:set_meter (Temporal.Meter (num, den), at)
	end
	if c.bpm then
		tm:set_tempo (Temporal.Tempo (c.bpm, c.bpm, 4), at)
	end
end

Temporal.TempoMap.update (tm)
tm = nil

local map = Temporal.TempoMap.read ()

for _, c in ipairs (cfg.changes) do
	-- every change must land on beat 1 of its bar by Ardour's reading of the map
	local q = map:quarters_at_bbt (Temporal.BBT_TIME (c.bar, 1, 0))
	local at = map:bbt_at (Temporal.timepos_t (map:sample_at_bbt (q)))
	if at.bars ~= c.bar or at.beats ~= 1 then
		fail (string.format ("change at bar %d landed at %s", c.bar, at:str ()))
	end
end

-- Ardour's own position of every bar start: the figures the exported cues are checked against.
for b = 1, cfg.bars + 1 do
	local q = map:quarters_at_bbt (Temporal.BBT_TIME (b, 1, 0))
	local meter = map:meter_at_beats (q)
	local tempo = map:tempo_at_beats (q)
	print (string.format ("CW-BAR %d %d %s %d %d %.6f", b, map:sample_at_bbt (q), q:str (),
	                      meter:divisions_per_bar (), meter:note_value (), tempo:quarter_notes_per_minute ()))
end
map = nil

----------------------------------------------------------------------------------------------------
if cfg.mode == "template" then
	-- A MIDI bus with the plug-in as its instrument, as a user sets up an instrument plug-in. On
	-- an audio bus Ardour 7.3 gives an LV2 plug-in no transport position at all: it writes
	-- time:Position only into a MIDI input that carries data.
	local info = ARDOUR.LuaAPI.new_plugin_info (cfg.plugin_id, ARDOUR.PluginType[cfg.plugin_type])
	if info:isnil () then fail ("Ardour cannot find the " .. cfg.plugin_type .. " plug-in " .. cfg.plugin_id) end

	local routes = Session:new_midi_route (nil, 1, cfg.bus_name, false, info, nil,
	                                       ARDOUR.PresentationInfo.Flag.MidiBus, ARDOUR.PresentationInfo.max_order)
	if routes:size () ~= 1 then fail ("cannot add the bus") end
	if routes:front ():nth_plugin (0):isnil () then fail ("the bus holds no plug-in") end

	Session:save_state ("", false, false, false, false, false)
	print ("CW-SAVED " .. cfg.session_dir .. "/" .. cfg.session_name .. ".ardour")

elseif cfg.mode == "render" then
	local routes = Session:new_route_from_template (1, ARDOUR.PresentationInfo.max_order, cfg.route_template,
	                                                cfg.bus_name, ARDOUR.PlaylistDisposition.NewPlaylist)
	if routes:size () ~= 1 then fail ("cannot build the bus from " .. cfg.route_template) end

	local route = routes:front ()
	local found = false
	local i = 0
	while true do
		local proc = route:nth_plugin (i)
		if proc:isnil () then break end
		print ("CW-PLUGIN " .. proc:display_name ())
		found = true
		i = i + 1
	end
	if not found then fail ("the bus built from the template holds no plug-in") end

	-- Ardour connects a new bus to the master bus from a thread of its own, so the saved template
	-- may or may not hold the connections: make them here.
	local outputs = route:output ()
	local master_in = Session:master_out ():input ()
	if outputs:n_ports ():n_audio () < 2 or master_in:n_ports ():n_audio () < 2 then
		fail ("the bus or the master bus has fewer than two audio ports")
	end
	for c = 0, 1 do
		local ours, theirs = outputs:audio (c), master_in:audio (c)
		if not ours:connected_to (theirs:name ()) then
			outputs:connect (ours, theirs:name (), nil)
		end
		if not ours:connected_to (theirs:name ()) then
			fail ("cannot connect " .. ours:name () .. " to " .. theirs:name ())
		end
	end

	-- The export starts at once after the restore, while the plug-in still loads its cue audio in
	-- the background: an offline render waits for it. A wait can be given for experiments.
	if cfg.settle_seconds > 0 then
		ARDOUR.LuaAPI.usleep (math.floor (cfg.settle_seconds * 1000000))
	end

	-- Each range is exported on its own: the export locates to its start, as playback does.
	for _, range in ipairs (cfg.exports) do
		local export = Session:simple_export ()
		-- The preset first: loading it sets the file name from the preset's fields.
		if not export:set_preset (cfg.export_preset) then fail ("export preset " .. cfg.export_preset .. " not found") end
		export:set_name (range.name)
		export:set_folder (cfg.export_folder .. "/" .. range.name) -- a folder of its own: the name may not stick
		export:set_range (range.start, range.start + range.length)
		if not export:check_outputs () then fail ("the export has no outputs") end

		io.stdout:flush ()
		if not export:run_export () then fail ("the export " .. range.name .. " failed") end
		-- Printed at once: Ardour may abort right after an export, and the driver uses only
		-- files whose export call is known to have returned success.
		print ("CW-EXPORTED " .. range.name)
		io.stdout:flush ()
	end
else
	fail ("unknown mode " .. tostring (cfg.mode))
end

io.stdout:flush ()
close_session ()
